// The name of a species: the prompt shows the title and the current name, and the answer,
// up to 20 columns, becomes the new name; ENTER keeps the current one.
#include <string>

#include "builder/species/species.h"

namespace builder {

void NAMESP(Builder& b, common::Text<20>& name, std::string_view title) {
    static const fio::Format& ask = fio::layout("(/,A1,' Enter Name For ',A18,'. > ',A20)");
    const std::string answer = b.dlg.text(fio::format(ask, ' ', common::Text<18>(title), name), 20);
    if (!answer.empty()) name.assign(answer);
}

}  // namespace builder
