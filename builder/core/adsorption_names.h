// The fixed names and ID numbers of the adsorption components and the texts the
// adsorption screens use.
#pragma once

namespace builder {

// The adsorption components: sites and potentials of the five surfaces (811 to 859).
constexpr bool is_adsorption_component(int id) { return id >= 811 && id <= 859; }
// Component ID of site type t (1, 2) on surface s (1 to 5): 811, 812, ... 851, 852.
constexpr int site_id(int s, int t) { return 10 * s + 800 + t; }
// Component ID of potential p of surface s: 1 psi0 (8s3), 2 psib (8s4), 3 psid (8s5).
constexpr int psi_id(int s, int p) { return 10 * s + 802 + p; }

// 8-character component names for p = 1 .. 5 of surface s ("ADS1TYP1" ... "ADS5PSId").
constexpr const char* kAdsCompName[5][5] = {
    {"ADS1TYP1", "ADS1TYP2", "ADS1PSIo", "ADS1PSIb", "ADS1PSId"},
    {"ADS2TYP1", "ADS2TYP2", "ADS2PSIo", "ADS2PSIb", "ADS2PSId"},
    {"ADS3TYP1", "ADS3TYP2", "ADS3PSIo", "ADS3PSIb", "ADS3PSId"},
    {"ADS4TYP1", "ADS4TYP2", "ADS4PSIo", "ADS4PSIb", "ADS4PSId"},
    {"ADS5TYP1", "ADS5TYP2", "ADS5PSIo", "ADS5PSIb", "ADS5PSId"}};
constexpr const char* ads_comp_name(int s, int p) { return kAdsCompName[s - 1][p - 1]; }

constexpr const char* kSiteTypeName[2] = {"Site Type 1", "Site Type 2"};
constexpr const char* kSurfaceWord[5] = {"ONE  ", "TWO  ", "THREE", "FOUR ", "FIVE "};

// Role labels of the reaction dialogue, 20 characters, r = 1 .. 5 for models 1 .. 7.
constexpr const char* kAdsLabel[7][5] = {
    {"ADSORP`N PRODUCT    ", "FIXED ADS. SITE     ", "AQUEOUS SPECIES     ", "                    ", "                    "},
    {"ADSORP`N PRODUCT    ", "VARIA. ADS. SITE    ", "AQUEOUS SPECIES     ", "                    ", "                    "},
    {"ADSORP`N PRODUCT    ", "FIXED ADS. SITE     ", "AQUEOUS SPECIES     ", "                    ", "                    "},
    {"ION EXCHANGER-M2    ", "ION EXCHANGER-M1    ", "                    ", "                    ", "                    "},
    {"ADSORP`N PRODUCT    ", "ADSO. SITE (SOH)    ", "AQUEOUS SPECIES     ", "ELECTROST. XPSIO    ", "                    "},
    {"ADSORP`N PRODUCT    ", "ADSO. SITE (SOH)    ", "AQUEOUS SPECIES     ", "ELECTROST. XPSIO    ", "ELECTROST.XPSIB     "},
    {"ADSORP`N PRODUCT    ", "ADSO. SITE (SOH)    ", "AQUEOUS SPECIES     ", "ELECTROST. XPSIO    ", "                    "}};

// Model lines of the adsorption parameter screen, models 1 to 7.
constexpr const char* kAdsModelLine[7] = {
    "  Activity Kd adsorption model; kilogram soil per liter solution = ",
    "  Activity Langmuir adsorption model",
    "  Activity Freundlich adsorption model",
    "  Simple Ion Exchange adsorption model",
    "  Constant Capacitance surface complexation model",
    "  Triple Layer surface complexation model",
    "  Diffuse Layer surface complexation model"};

}  // namespace builder
