// The ID of a mineral from its constituents:
//   search mode: the mineral class from the class table (0 aborts, anything else that is
//   not a class shows the table again) and the major cation give the search ID
//   100000 x class + 100 x cation, the class "Elemental" counting as 0;
//   new-solid mode: the major cation and anion; the sequence number grows by 1 and the new
//   solid gets 9900000 + 100 x cation + sequence (the next free one: an ID that a species
//   of the database or an added species has is passed over).
// An excluded species whose constituent is not in the problem is excluded by default;
// abort = 1 then, and when the user ends the identification.
#include "builder/species/shared.h"

namespace builder {

namespace {

struct MineralClass {
    int code;
    const char* name;  // 20 characters
};
// The classes as the table shows them, three to a line.
constexpr MineralClass kClasses[] = {
    {1, "Elemental"},           {41, "Chloride"},            {70, "Phosphate"},
    {10, "Sulfide"},            {42, "Fluoride"},            {72, "Arsenate"},
    {11, "Cyanide"},            {43, "Iodide"},              {73, "Vanadate"},
    {12, "Selenide"},           {50, "Carbonate"},           {80, "Orthosilicate"},
    {14, "Antimonide"},         {51, "Nitrate"},             {82, "Chain Silicate"},
    {20, "Oxide or Hydroxide"}, {52, "Borate"},              {84, "Framework Silicate"},
    {30, "Multiple Oxide"},     {60, "Sulfate"},             {86, "Sheet Silicate"},
    {40, "Bromide"},            {61, "Selenate or Selenite"}};
constexpr int kElemental = 1;      // counts as class 0 in the ID
constexpr int kNewSolidClass = 99;  // the ID of an added solid begins with 99

bool is_class(long code) {
    for (const MineralClass& c : kClasses)
        if (c.code == code) return true;
    return false;
}

// The class chosen from the table; 0 when the user gave up.
int mineral_class(Builder& b) {
    static const fio::Format& row = fio::layout("(3(2X,I2,1X,A20,1X))");
    static const fio::Format& ask = fio::layout(
        "(/,'  Enter the number corresponding to the class',' to which this mineral belongs.',/,A1,"
        "' ENTER CHOICE  (0 = none) > ')");
    for (;;) {
        {
            fio::Writer w(b.dlg, row);
            for (const MineralClass& c : kClasses) w << c.code << common::Text<20>(c.name);
        }
        const long code = b.dlg.whole(fio::format(ask, ' '));
        if (code == 0 || is_class(code)) return static_cast<int>(code);
    }
}

}  // namespace

void IDMINE(Builder& b, common::Text<20>&, int& id, int& sequence, int target_type, int& abort, MineralMode mode) {
    static const fio::Format& assigned = fio::layout(
        "(/,'  The new id number assigned to this species',' is ',I7,'.  It begins with 99',/,"
        "'  to identify it as an added solid species.')");
    abort = 1;
    common::Text<20> name;
    int cation = 0, anion = 0;
    if (mode == MineralMode::search) {
        const int code = mineral_class(b);
        if (code == 0) return;
        b.dlg.line("  SPECIFY MAJOR CATION");
        if (!constituent(b, 2, target_type, name, cation)) return;
        id = 100000 * (code == kElemental ? 0 : code) + 100 * cation;
        abort = 0;
        return;
    }
    b.dlg.line("  SPECIFY MAJOR CATION");
    if (!constituent(b, 2, target_type, name, cation)) return;
    b.dlg.line("  SPECIFY MAJOR ANION");
    if (!constituent(b, 0, target_type, name, anion)) return;
    const int base = 100000 * kNewSolidClass + 100 * cation;
    do {
        ++sequence;
        id = base + sequence;
    } while (sequence < 99 && (in_database(b, id) || is_added(b, id)));
    b.dlg.show(assigned, id);
    abort = 0;
}

}  // namespace builder
