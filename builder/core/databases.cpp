// The species files read record by record and a species looked up in all of them.
#include "builder/core/databases.h"

namespace builder {

namespace {

// The order decides which record wins when an ID occurs twice: database_record stops at the first
// match, so a thermo record hides a gases one.
constexpr SpeciesFile kAllFiles[] = {SpeciesFile::thermo, SpeciesFile::type6, SpeciesFile::redox,
                                     SpeciesFile::complig, SpeciesFile::gases};

}  // namespace

// The reader holds no position of its own: it moves the file object in b.db, so two readers open
// on one file would disturb each other.
SpeciesReader::SpeciesReader(Builder& b, SpeciesFile file) {
    switch (file) {
        case SpeciesFile::thermo: unformatted_ = &b.db.thermo; break;
        case SpeciesFile::type6: unformatted_ = &b.db.type6; break;
        case SpeciesFile::redox: text_ = &b.db.redox; break;
        case SpeciesFile::complig: text_ = &b.db.complig; break;
        case SpeciesFile::gases: text_ = &b.db.gases; break;
    }
    if (unformatted_) unformatted_->rewind();
    else text_->rewind();
}

SpeciesReader::~SpeciesReader() {
    if (unformatted_) unformatted_->rewind();
    else text_->rewind();
}

bool SpeciesReader::next(common::ThermoRecord& rec) {
    if (unformatted_) return unformatted_->next(rec);
    // Any status but ok ends the loop, so an unreadable record hides those after it.
    return common::read_thermo_text(*text_, rec, nullptr) == common::RecordStatus::ok;
}

bool database_record(Builder& b, int id, common::ThermoRecord& rec) {
    for (SpeciesFile f : kAllFiles) {
        SpeciesReader r(b, f);
        // rec doubles as the read buffer; use it only after true.
        while (r.next(rec))
            if (rec.id == id) return true;
    }
    return false;
}

bool in_database(Builder& b, int id) {
    common::ThermoRecord rec;
    return database_record(b, id, rec);
}

}  // namespace builder
