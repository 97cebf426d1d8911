// The peer's input decks as keyword blocks: logical lines (comments after '#' left out,
// a line ending in '\' joined to the next, ';' separating lines), each block from its
// keyword line to the next keyword, numbered by the simulation it belongs to (END ends
// one).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::importer {

struct DeckLine {
    int number = 0;    // line of the deck it starts on
    std::string text;  // tabs kept (SOLUTION_SPREAD separates its cells by them)
};

struct Block {
    std::string keyword;      // its canonical name in lower case ("solution", "equilibrium_phases")
    std::string written;      // as written
    std::string rest;         // the keyword line after the keyword: number and description
    int line = 0;
    int simulation = 0;       // 0 for the first simulation
    std::vector<DeckLine> lines;
};

std::vector<DeckLine> deck_lines(std::string_view text);
std::vector<Block> deck_blocks(std::string_view text);

// The keyword a word names (synonyms and letter case aside), empty when it names none.
std::string keyword_of(std::string_view word);

// Blank-separated words of a line.
std::vector<std::string> deck_words(std::string_view line);

}  // namespace corvane::importer
