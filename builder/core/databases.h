// The species files of the databases read record by record (the unformatted and the text
// ones alike), and the look-up of a species in all of them.
#pragma once

#include "builder/core/builder.h"
#include "common/records.h"

namespace builder {

// The species files, numbered in the order the program opens them.
enum class SpeciesFile { thermo = 1, type6 = 2, redox = 3, complig = 4, gases = 5 };

// The records of one species file from its start; the file is rewound before and after.
class SpeciesReader {
public:
    SpeciesReader(Builder& b, SpeciesFile file);
    ~SpeciesReader();
    SpeciesReader(const SpeciesReader&) = delete;
    SpeciesReader& operator=(const SpeciesReader&) = delete;
    // The next record; false at the end of the file or at a record that cannot be read.
    bool next(common::ThermoRecord& rec);

private:
    common::UnformattedFile* unformatted_ = nullptr;
    fio::LineBuffer* text_ = nullptr;
};

// The first species with this ID in any section of any species file, in the order the
// program opens them; false when there is none.
bool database_record(Builder& b, int id, common::ThermoRecord& rec);
// True when a species of any section of any species file of the databases has this ID.
bool in_database(Builder& b, int id);

}  // namespace builder
