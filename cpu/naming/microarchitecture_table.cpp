#include "cpu/naming/microarchitecture_table.h"

#include <array>

namespace divir {
namespace {

using enum Maker;

// Where rows share a signature, the first is the one that holds when the
// brand names none of the others.
constexpr std::array kRows = std::to_array<MicroarchitectureRow>({
    // ---- Intel ----
    // Family 4 and 5: Intel's "Intel Processor Identification and the CPUID
    // Instruction" (application note 485), table of signatures; processes
    // from Wikipedia "Intel 80486" and "Pentium (original)".
    {Intel, 4, {0x0, 0x1}, "i486", "P4", "1 µm"},
    {Intel, 4, 0x2, "i486", "P23", "1 µm"},
    {Intel, 4, 0x3, "i486", "P24", "800 nm"},
    {Intel, 4, 0x4, "i486", nullptr, nullptr},
    {Intel, 4, 0x5, "i486", nullptr, nullptr},
    {Intel, 4, 0x7, "i486", "P24D", "800 nm"},
    {Intel, 4, {0x8, 0x9}, "i486", "P24C", "600 nm"},
    {Intel, 5, 0x1, "P5", "P5", "800 nm"},
    {Intel, 5, 0x2, "P5", "P54C", "600 nm"},
    {Intel, 5, 0x3, "P5", "P24T", "600 nm"},
    {Intel, 5, 0x4, "P5", "P55C", "350 nm"},
    {Intel, 5, 0x7, "P5", "P54CS", "350 nm"},
    {Intel, 5, 0x8, "P5", "Tillamook", "250 nm"},
    // Quark X1000: Intel Quark SoC X1000 datasheet (CPUID 0x590); Wikipedia "Intel Quark".
    {Intel, 5, 0x9, "Lakemont", "Clanton", "32 nm"},
    // Family 6, P6 to Pentium M: application note 485; Intel's processor
    // specification updates (Pentium II, III, Celeron, Pentium M); processes
    // from Wikipedia "List of Intel Pentium II/III microprocessors".
    {Intel, 6, 0x01, "P6", "P6", "350 nm"},
    {Intel, 6, 0x03, "P6", "Klamath", "350 nm"},
    {Intel, 6, 0x05, "P6", "Deschutes", "250 nm"},
    {Intel, 6, 0x05, "P6", "Covington", "250 nm", "Celeron@"},
    {Intel, 6, 0x05, "P6", "Drake", "250 nm", "Xeon@"},
    {Intel, 6, 0x06, "P6", "Mendocino", "250 nm", nullptr, {0, 9}},
    {Intel, 6, 0x06, "P6", "Dixon", "250 nm", nullptr, {10, 15}},
    {Intel, 6, 0x07, "P6", "Katmai", "250 nm", "Pentium(R) III|Pentium III"},
    {Intel, 6, 0x07, "P6", "Tanner", "250 nm", "Xeon@"},
    {Intel, 6, 0x08, "P6", "Coppermine", "180 nm"},
    {Intel, 6, 0x08, "P6", "Cascades", "180 nm", "Xeon@"},
    {Intel, 6, 0x0A, "P6", "Cascades", "180 nm"},
    {Intel, 6, 0x0B, "P6", "Tualatin", "130 nm"},
    {Intel, 6, 0x09, "Pentium M", "Banias", "130 nm"},
    {Intel, 6, 0x0D, "Pentium M", "Dothan", "90 nm"},
    {Intel, 6, 0x0E, "Enhanced Pentium M", "Yonah", "65 nm"},
    {Intel, 6, 0x0E, "Enhanced Pentium M", "Sossaman", "65 nm", "Xeon@"},
    // Core to Penryn: Intel's specification updates of the Core 2 and Xeon
    // 5100/5300/7300/5400 series; Linux intel-family.h (CORE2, CORE2_DUNNINGTON).
    {Intel, 6, 0x0F, "Core", "Merom", "65 nm"},
    {Intel, 6, 0x0F, "Core", "Conroe", "65 nm", "E6###|E4###|E2###|X6800|30##|Core(TM)2 CPU 6###|Core(TM)2 CPU 4###"},
    {Intel, 6, 0x0F, "Core", "Kentsfield", "65 nm", "Q6###|QX6###|X32##"},
    {Intel, 6, 0x0F, "Core", "Woodcrest", "65 nm", "51##"},
    {Intel, 6, 0x0F, "Core", "Clovertown", "65 nm", "53##"},
    {Intel, 6, 0x0F, "Core", "Tigerton", "65 nm", "73##"},
    {Intel, 6, 0x16, "Core", "Conroe-L", "65 nm", "Celeron(R) CPU 4##|Celeron(R) CPU 2##"},
    {Intel, 6, 0x16, "Core", "Merom-L", "65 nm", "5##|Celeron(R) M@"},
    {Intel, 6, 0x17, "Penryn", "Penryn", "45 nm", "T9###|T8###|T6###|T4###|P####|SU####|SL9###|SP9###|X9###"},
    {Intel, 6, 0x17, "Penryn", "Wolfdale", "45 nm", "E8###|E7###|E5###|E3###|E6#00|E31##|X31##|L31##"},
    {Intel, 6, 0x17, "Penryn", "Yorkfield", "45 nm", "Q9###@|Q8###@|QX9###|X33##|L33##|X33##"},
    {Intel, 6, 0x17, "Penryn", "Harpertown", "45 nm", "E54##|X54##|L54##|E52##|X52##|L52##"},
    {Intel, 6, 0x1D, "Penryn", "Dunnington", "45 nm"},
    // Nehalem and Westmere: Intel's specification updates of the Core i7-900,
    // i5/i7-800, Xeon 5500/5600/7500; Linux intel-family.h (NEHALEM*, WESTMERE*).
    {Intel, 6, 0x1A, "Nehalem", "Bloomfield", "45 nm", "i7 CPU 9##|i7 CPU X 9##|W35##"},
    {Intel, 6, 0x1A, "Nehalem", "Gainestown", "45 nm", "E55##|L55##|X55##|W55##"},
    {Intel, 6, 0x1E, "Nehalem", "Lynnfield", "45 nm", "i7 CPU 8##|i7 CPU 8##S|i5 CPU 7##|i5 CPU 7##S|X34##|L34##"},
    {Intel, 6, 0x1E, "Nehalem", "Clarksfield", "45 nm", "Q ###|X ###|i7-#20QM|i7-#40QM|i7-#40XM"},
    {Intel, 6, 0x1E, "Nehalem", "Jasper Forest", "45 nm", "C55##|EC55##|LC55##"},
    {Intel, 6, 0x2E, "Nehalem", "Beckton", "45 nm"},
    {Intel, 6, 0x25, "Westmere", "Clarkdale", "32 nm", "i# CPU 5##|i# CPU 6##|G69##|L34##"},
    {Intel, 6, 0x25, "Westmere", "Arrandale", "32 nm", "i#-###M|i#-###UM|i#-###LM|P6###|P4###|U5###|U3###"},
    {Intel, 6, 0x2C, "Westmere", "Westmere-EP", "32 nm"},
    {Intel, 6, 0x2C, "Westmere", "Gulftown", "32 nm", "i7-9##X|i7-970|i7-980"},
    {Intel, 6, 0x2F, "Westmere", "Westmere-EX", "32 nm"},
    // Sandy Bridge to Broadwell: Intel's datasheets of the 2nd to 5th
    // generation Core processors and Xeon E3/E5/E7; Linux intel-family.h.
    {Intel, 6, 0x2A, "Sandy Bridge", "Sandy Bridge", "32 nm", "i#-2###@|G4##@|G5##@|G6##@|G8##@|B8##@|B9##@"},
    {Intel, 6, 0x2D, "Sandy Bridge", "Sandy Bridge-EP", "32 nm", "E5-26##|E5-24##|E5-16##|E5-46##"},
    {Intel, 6, 0x2D, "Sandy Bridge", "Sandy Bridge-E", "32 nm", "i7-3###@"},
    {Intel, 6, 0x3A, "Ivy Bridge", "Ivy Bridge", "22 nm", "i#-3###@|E3-12## v2|G16##@|G20##@|G21##@|10#7U|2117U"},
    {Intel, 6, 0x3E, "Ivy Bridge", "Ivy Bridge-EP", "22 nm", "E5-26## v2|E5-24## v2|E5-16## v2"},
    {Intel, 6, 0x3E, "Ivy Bridge", "Ivy Bridge-E", "22 nm", "i7-4###@"},
    {Intel, 6, 0x3E, "Ivy Bridge", "Ivy Bridge-EX", "22 nm", "E7-#8## v2"},
    {Intel, 6, 0x3C, "Haswell", "Haswell", "22 nm", "i#-4###@|E3-12## v3|G3###@|G18##@"},
    {Intel, 6, 0x45, "Haswell", "Haswell-ULT", "22 nm", "i#-4###U|i#-4###Y|29#7U|3556U|3558U"},
    {Intel, 6, 0x46, "Haswell", "Crystal Well", "22 nm", "i7-4#50HQ|i7-4#70HQ|i7-4#80HQ|i7-4770R|i5-4570R"},
    {Intel, 6, 0x3F, "Haswell", "Haswell-EP", "22 nm"},
    {Intel, 6, 0x3F, "Haswell", "Haswell-E", "22 nm", "i7-5###@"},
    {Intel, 6, 0x3D, "Broadwell", "Broadwell", "14 nm", "i#-5###U|5Y##|38##U|37##U"},
    {Intel, 6, 0x47, "Broadwell", "Broadwell-H", "14 nm", "i#-5###C|i#-5###R|i#-5###HQ|E3-12## v4"},
    {Intel, 6, 0x4F, "Broadwell", "Broadwell-EP", "14 nm"},
    {Intel, 6, 0x4F, "Broadwell", "Broadwell-E", "14 nm", "i7-6###@"},
    {Intel, 6, 0x56, "Broadwell", "Broadwell-DE", "14 nm"},
    // Skylake and its refinements on 14 nm: Intel's 6th to 10th generation
    // Core datasheets and specification updates (each names its CPUID by
    // stepping); Linux intel-family.h (SKYLAKE*, KABYLAKE*, COMETLAKE*,
    // ROCKETLAKE); processes as Intel names them ("14nm+", "14nm++").
    {Intel, 6, 0x4E, "Skylake", "Skylake", "14 nm", "i#-6###U|i#-6Y##|m#-6Y##|6Y##"},
    {Intel, 6, 0x5E, "Skylake", "Skylake", "14 nm",
     "i#-6###|i#-6###K|i#-6###T|i#-6###HQ|i#-6###HK|i#-6###H|E3-12## v5|G4###@|G39##@"},
    {Intel, 6, 0x55, "Skylake", "Skylake-SP", "14 nm", "Gold|Silver|Platinum|Bronze|W-21##@", {0, 4}},
    {Intel, 6, 0x55, "Skylake", "Skylake-X", "14 nm", "i#-7###X@|i9-9###X@|i7-9###X@", {0, 4}},
    {Intel, 6, 0x55, "Cascade Lake", "Cascade Lake-SP", "14 nm++",
     "Gold|Silver|Platinum|Bronze|W-22##@|W-32##@", {5, 7}},
    {Intel, 6, 0x55, "Cascade Lake", "Cascade Lake-X", "14 nm++", "i9-10###X@|i7-10###X@", {5, 7}},
    {Intel, 6, 0x55, "Cooper Lake", "Cooper Lake", "14 nm++", nullptr, {10, 11}},
    {Intel, 6, 0x8E, "Kaby Lake", "Kaby Lake", "14 nm+", "i#-7###U|i#-7Y##|m3-7Y##", {0, 9}},
    {Intel, 6, 0x8E, "Kaby Lake", "Amber Lake", "14 nm+", "i#-8###Y|m3-8###Y", {0, 9}},
    {Intel, 6, 0x8E, "Kaby Lake", "Kaby Lake-R", "14 nm+", "i#-8##0U|i#-8##2U", 10},
    {Intel, 6, 0x8E, "Coffee Lake", "Coffee Lake-U", "14 nm++", "i#-8#59U|i#-8#69U|i3-8109U", 10},
    {Intel, 6, 0x8E, "Coffee Lake", "Whiskey Lake", "14 nm++", "i#-8#65U|i#-8#45U", {11, 12}},
    {Intel, 6, 0x8E, "Comet Lake", "Comet Lake-U", "14 nm++", "i#-10###U", 12},
    {Intel, 6, 0x8E, "Kaby Lake", "Amber Lake", "14 nm+", "i#-10###Y|i#-8###Y", 12},
    {Intel, 6, 0x9E, "Kaby Lake", "Kaby Lake", "14 nm+", "i#-7###@|E3-12## v6|G4###@|G39##@", {0, 9}},
    {Intel, 6, 0x9E, "Coffee Lake", "Coffee Lake", "14 nm++",
     "i#-8###|i#-8###K|i#-8###F|i#-8###KF|i#-8###T|i#-8###H|i#-8###HK|i#-9###|i#-9###K|i#-9###F|"
     "i#-9###KF|i#-9###T|i#-9###H|i#-9###HK|E-21##@|G5###@|G49##@", {10, 15}},
    {Intel, 6, 0xA5, "Comet Lake", "Comet Lake", "14 nm++",
     "i#-10###|i#-10###K|i#-10###F|i#-10###KF|i#-10###T|i#-10###H|i#-10###HK|i#-10###E|G6###@|G59##@"},
    {Intel, 6, 0xA6, "Comet Lake", "Comet Lake-U", "14 nm++", "i#-10###U"},
    {Intel, 6, 0xA7, "Cypress Cove", "Rocket Lake", "14 nm++", "i#-11###@"},
    // 10 nm to Intel 3 and Intel 18A: Intel's datasheets and ARK pages of
    // the 10th to 14th generation Core, Core Ultra and Xeon Scalable
    // processors; Linux intel-family.h (CANNONLAKE_L to PANTHERLAKE_L); the
    // process names Intel gives ("10nm SuperFin", "Intel 7", "Intel 4", ...);
    // TSMC N3B for the compute tiles of Lunar Lake and Arrow Lake (Intel's
    // Lunar Lake and Arrow Lake launch briefings, 2024).
    {Intel, 6, 0x66, "Palm Cove", "Cannon Lake", "10 nm"},
    {Intel, 6, {0x7D, 0x7E}, "Sunny Cove", "Ice Lake", "10 nm", "i#-10##G#"},
    {Intel, 6, 0x6A, "Sunny Cove", "Ice Lake-SP", "10 nm"},
    {Intel, 6, 0x6C, "Sunny Cove", "Ice Lake-D", "10 nm"},
    {Intel, 6, 0x9D, "Sunny Cove", "Spring Hill", "10 nm"},
    {Intel, 6, 0x8A, "Sunny Cove / Tremont", "Lakefield", "10 nm"},
    {Intel, 6, {0x8C, 0x8D}, "Willow Cove", "Tiger Lake", "10 nm SuperFin", "i#-11##G#|i#-11###H@"},
    {Intel, 6, 0x97, "Golden Cove / Gracemont", "Alder Lake-S", "Intel 7", "i#-12###@"},
    {Intel, 6, 0x9A, "Golden Cove / Gracemont", "Alder Lake-P", "Intel 7", "i#-12##P"},
    {Intel, 6, 0x9A, "Golden Cove / Gracemont", "Alder Lake-U", "Intel 7", "i#-12##U"},
    {Intel, 6, 0x9A, "Golden Cove / Gracemont", "Alder Lake-H", "Intel 7", "i#-12###H@"},
    {Intel, 6, 0xBE, "Gracemont", "Alder Lake-N", "Intel 7"},
    {Intel, 6, 0x8F, "Golden Cove", "Sapphire Rapids", "Intel 7"},
    {Intel, 6, 0xB7, "Raptor Cove / Gracemont", "Raptor Lake-S", "Intel 7", "i#-13###@|i#-14###@"},
    {Intel, 6, 0xBF, "Raptor Cove / Gracemont", "Raptor Lake-S", "Intel 7", "i#-13###@|i#-14###@"},
    {Intel, 6, 0xBA, "Raptor Cove / Gracemont", "Raptor Lake-P", "Intel 7", "i#-13##P|i#-13##U|i#-13###H@"},
    {Intel, 6, 0xCF, "Raptor Cove", "Emerald Rapids", "Intel 7"},
    {Intel, 6, 0xAA, "Redwood Cove / Crestmont", "Meteor Lake", "Intel 4", "Ultra # 1##H|Ultra # 1##U"},
    {Intel, 6, 0xB5, "Redwood Cove / Crestmont", "Arrow Lake-U", "Intel 3"},
    {Intel, 6, {0xAD, 0xAE}, "Redwood Cove", "Granite Rapids", "Intel 3"},
    {Intel, 6, 0xAF, "Crestmont", "Sierra Forest", "Intel 3"},
    {Intel, 6, 0xB6, "Crestmont", "Grand Ridge", nullptr},
    {Intel, 6, 0xBD, "Lion Cove / Skymont", "Lunar Lake", "TSMC N3B", "Ultra # 2##V"},
    {Intel, 6, {0xC5, 0xC6}, "Lion Cove / Skymont", "Arrow Lake", "TSMC N3B", "Ultra # 2##@"},
    {Intel, 6, 0xCC, "Cougar Cove / Darkmont", "Panther Lake", "Intel 18A"},
    {Intel, 6, 0xDD, "Darkmont", "Clearwater Forest", "Intel 18A"},
    // Atom: Intel's Atom datasheets and ARK; Linux intel-family.h (ATOM_*);
    // processes from Wikipedia "List of Intel Atom microprocessors".
    {Intel, 6, 0x1C, "Bonnell", "Diamondville", "45 nm", "Atom(TM) CPU 230|Atom(TM) CPU 330|N270|N280"},
    {Intel, 6, 0x1C, "Bonnell", "Silverthorne", "45 nm", "Z5##@"},
    {Intel, 6, 0x1C, "Bonnell", "Pineview", "45 nm", "D4##|D5##|N4##|N5##"},
    {Intel, 6, 0x26, "Bonnell", "Lincroft", "45 nm"},
    {Intel, 6, 0x27, "Saltwell", "Penwell", "32 nm"},
    {Intel, 6, 0x35, "Saltwell", "Cloverview", "32 nm"},
    {Intel, 6, 0x36, "Saltwell", "Cedarview", "32 nm"},
    {Intel, 6, 0x37, "Silvermont", "Bay Trail", "22 nm"},
    {Intel, 6, 0x4A, "Silvermont", "Merrifield", "22 nm"},
    {Intel, 6, 0x4D, "Silvermont", "Avoton", "22 nm"},
    {Intel, 6, 0x5A, "Silvermont", "Moorefield", "22 nm"},
    {Intel, 6, 0x5D, "Silvermont", "SoFIA", "TSMC 28 nm"},
    {Intel, 6, 0x4C, "Airmont", "Cherry Trail", "14 nm"},
    {Intel, 6, 0x4C, "Airmont", "Braswell", "14 nm", "N3###|J3###"},
    {Intel, 6, 0x75, "Airmont", "Lightning Mountain", nullptr},
    {Intel, 6, 0x5C, "Goldmont", "Apollo Lake", "14 nm"},
    {Intel, 6, 0x5F, "Goldmont", "Denverton", "14 nm"},
    {Intel, 6, 0x7A, "Goldmont Plus", "Gemini Lake", "14 nm"},
    {Intel, 6, 0x86, "Tremont", "Snow Ridge", "10 nm"},
    {Intel, 6, 0x96, "Tremont", "Elkhart Lake", "10 nm"},
    {Intel, 6, 0x9C, "Tremont", "Jasper Lake", "10 nm"},
    // Xeon Phi: Intel's Xeon Phi datasheets; Linux intel-family.h (XEON_PHI_*).
    {Intel, 6, 0x57, "Knights Landing", "Knights Landing", "14 nm"},
    {Intel, 6, 0x85, "Knights Landing", "Knights Mill", "14 nm"},
    {Intel, 11, 0x01, "Knights Corner", "Knights Corner", "22 nm"},
    // Family 15, NetBurst: application note 485; Intel's Pentium 4, Pentium D
    // and Xeon specification updates; Wikipedia "List of Intel Pentium 4 processors".
    {Intel, 15, {0x00, 0x01}, "NetBurst", "Willamette", "180 nm"},
    {Intel, 15, {0x00, 0x01}, "NetBurst", "Foster", "180 nm", "Xeon@"},
    {Intel, 15, 0x02, "NetBurst", "Northwood", "130 nm"},
    {Intel, 15, 0x02, "NetBurst", "Prestonia", "130 nm", "Xeon@"},
    {Intel, 15, 0x03, "NetBurst", "Prescott", "90 nm"},
    {Intel, 15, 0x03, "NetBurst", "Nocona", "90 nm", "Xeon@"},
    {Intel, 15, 0x04, "NetBurst", "Prescott", "90 nm"},
    {Intel, 15, 0x04, "NetBurst", "Smithfield", "90 nm", "Pentium(R) D|Pentium D"},
    {Intel, 15, 0x04, "NetBurst", "Irwindale", "90 nm", "Xeon@"},
    {Intel, 15, 0x06, "NetBurst", "Cedar Mill", "65 nm"},
    {Intel, 15, 0x06, "NetBurst", "Presler", "65 nm", "Pentium(R) D|Pentium D"},
    {Intel, 15, 0x06, "NetBurst", "Dempsey", "65 nm", "Xeon@"},

    // ---- AMD ----
    // Am486 and Am5x86: AMD's "AMD Processor Recognition" application note
    // (publication 20734), signature table; Wikipedia "Am486", "Am5x86".
    {Amd, 4, {0x3, 0x7}, "Am486", "Am486DX2", nullptr},
    {Amd, 4, {0x8, 0x9}, "Am486", "Am486DX4", nullptr},
    {Amd, 4, {0xE, 0xF}, "Am5x86", "X5", "350 nm"},
    // K5 and K6: publication 20734; Wikipedia "AMD K5", "AMD K6", "AMD K6-2",
    // "AMD K6-III".
    {Amd, 5, 0x0, "K5", "SSA/5", "350 nm"},
    {Amd, 5, {0x1, 0x3}, "K5", "5k86", "350 nm"},
    {Amd, 5, 0x6, "K6", nullptr, "350 nm"},
    {Amd, 5, 0x7, "K6", "Little Foot", "250 nm"},
    {Amd, 5, 0x8, "K6", "Chomper", "250 nm", nullptr, {0, 7}},
    {Amd, 5, 0x8, "K6", "Chomper Extended", "250 nm", nullptr, {8, 15}},
    {Amd, 5, 0x9, "K6", "Sharptooth", "250 nm"},
    {Amd, 5, 0xD, "K6", nullptr, "180 nm"},
    // Geode LX: AMD Geode LX processors data book (CPUID 0x5A2).
    {Amd, 5, 0xA, "Geode LX", nullptr, "130 nm"},
    // K7: publication 20734; AMD Athlon and Duron data sheets; Wikipedia
    // "Athlon", "Duron".
    {Amd, 6, 0x1, "K7", "Argon", "250 nm"},
    {Amd, 6, 0x2, "K7", "Pluto/Orion", "180 nm"},
    {Amd, 6, 0x3, "K7", "Spitfire", "180 nm"},
    {Amd, 6, 0x4, "K7", "Thunderbird", "180 nm"},
    {Amd, 6, 0x6, "K7", "Palomino", "180 nm"},
    {Amd, 6, 0x7, "K7", "Morgan", "180 nm"},
    {Amd, 6, 0x8, "K7", "Thoroughbred", "130 nm"},
    {Amd, 6, 0x8, "K7", "Applebred", "130 nm", "Duron@"},
    {Amd, 6, 0xA, "K7", "Barton", "130 nm"},
    // K8: AMD's "Revision Guide for AMD Athlon 64 and AMD Opteron Processors"
    // (publication 25759) and "... NPT Family 0Fh" (33610), models by core;
    // Wikipedia "Athlon 64", "Opteron", "Sempron".
    {Amd, 15, {0x04, 0x07}, "K8", "ClawHammer", "130 nm"},
    {Amd, 15, {0x04, 0x07}, "K8", "SledgeHammer", "130 nm", "Opteron@|Athlon(tm) 64 FX|Athlon 64 FX"},
    {Amd, 15, 0x05, "K8", "SledgeHammer", "130 nm"},
    {Amd, 15, {0x08, 0x0F}, "K8", "Newcastle", "130 nm"},
    {Amd, 15, {0x08, 0x0F}, "K8", "Paris", "130 nm", "Sempron@"},
    {Amd, 15, {0x10, 0x1F}, "K8", "Winchester", "90 nm"},
    {Amd, 15, {0x10, 0x1F}, "K8", "Palermo", "90 nm", "Sempron@"},
    {Amd, 15, {0x10, 0x1F}, "K8", "Athens", "90 nm", "Opteron@"},
    {Amd, 15, {0x20, 0x2F}, "K8", "Venice", "90 nm"},
    {Amd, 15, {0x20, 0x2F}, "K8", "Toledo", "90 nm", "X2|Dual Core"},
    {Amd, 15, {0x20, 0x2F}, "K8", "Palermo", "90 nm", "Sempron@"},
    {Amd, 15, {0x20, 0x2F}, "K8", "Egypt", "90 nm", "Opteron@"},
    {Amd, 15, {0x30, 0x3F}, "K8", "San Diego", "90 nm"},
    {Amd, 15, {0x40, 0x5F}, "K8", "Windsor", "90 nm"},
    {Amd, 15, {0x40, 0x5F}, "K8", "Orleans", "90 nm", "Athlon(tm) 64 Processor|Athlon 64 Processor"},
    {Amd, 15, {0x40, 0x5F}, "K8", "Manila", "90 nm", "Sempron@"},
    {Amd, 15, {0x40, 0x5F}, "K8", "Santa Rosa", "90 nm", "Opteron@"},
    {Amd, 15, {0x60, 0x7F}, "K8", "Brisbane", "65 nm"},
    {Amd, 15, {0x60, 0x7F}, "K8", "Lima", "65 nm",
     "Athlon(tm) 64 Processor|Athlon 64 Processor|Athlon(tm) Processor LE"},
    {Amd, 15, {0x60, 0x7F}, "K8", "Sparta", "65 nm", "Sempron@"},
    {Amd, 15, {0x60, 0x7F}, "K8", "Tyler", "65 nm", "Turion@"},
    // K10: AMD's "Revision Guide for AMD Family 10h Processors" (41322) and
    // family 11h/12h guides; Wikipedia "AMD Phenom", "AMD Phenom II",
    // "Athlon II", "Opteron"; GlobalFoundries 32 nm SHP for Llano.
    {Amd, 16, 0x02, "K10", "Agena", "65 nm"},
    {Amd, 16, 0x02, "K10", "Toliman", "65 nm", "X3@"},
    {Amd, 16, 0x02, "K10", "Kuma", "65 nm", "X2@"},
    {Amd, 16, 0x02, "K10", "Barcelona", "65 nm", "Opteron@"},
    {Amd, 16, 0x04, "K10", "Deneb", "45 nm"},
    {Amd, 16, 0x04, "K10", "Heka", "45 nm", "X3@"},
    {Amd, 16, 0x04, "K10", "Callisto", "45 nm", "X2@"},
    {Amd, 16, 0x04, "K10", "Shanghai", "45 nm", "Opteron@"},
    {Amd, 16, 0x05, "K10", "Propus", "45 nm"},
    {Amd, 16, 0x05, "K10", "Rana", "45 nm", "X3@"},
    {Amd, 16, 0x06, "K10", "Regor", "45 nm"},
    {Amd, 16, 0x06, "K10", "Caspian", "45 nm", "Turion@|M###|N###|P###"},
    {Amd, 16, 0x08, "K10", "Istanbul", "45 nm"},
    {Amd, 16, 0x09, "K10", "Magny-Cours", "45 nm"},
    {Amd, 16, 0x0A, "K10", "Thuban", "45 nm"},
    {Amd, 16, 0x0A, "K10", "Zosma", "45 nm", "X4@"},
    {Amd, 17, 0x03, "K8", "Griffin", "65 nm"},
    {Amd, 18, 0x01, "K10", "Llano", "GF 32SHP"},
    // Bobcat and Jaguar: AMD's family 14h and 16h BIOS and kernel developer's
    // guides (43170, 48751, 52740); Wikipedia "AMD Accelerated Processing
    // Unit": Ontario and Zacate on TSMC 40 nm, Kabini on TSMC 28 nm,
    // Beema and Mullins on GlobalFoundries 28 nm.
    {Amd, 20, {0x01, 0x02}, "Bobcat", "Ontario", "TSMC N40"},
    {Amd, 20, {0x01, 0x02}, "Bobcat", "Zacate", "TSMC N40", "E-###|E#-###|G-T##@"},
    {Amd, 20, {0x01, 0x02}, "Bobcat", "Desna", "TSMC N40", "Z-##"},
    {Amd, 22, {0x00, 0x0F}, "Jaguar", "Kabini", "TSMC 28 nm"},
    {Amd, 22, {0x00, 0x0F}, "Jaguar", "Temash", "TSMC 28 nm", "A#-1###|A#-12##|A#-14##"},
    {Amd, 22, {0x30, 0x3F}, "Puma", "Beema", "GF 28SHP"},
    {Amd, 22, {0x30, 0x3F}, "Puma", "Mullins", "GF 28SHP", "Micro-#@"},
    // Bulldozer family: AMD's family 15h BIOS and kernel developer's guides
    // (42301, 49125, 50742), models by generation; Wikipedia "Bulldozer
    // (microarchitecture)" to "Excavator"; GlobalFoundries 32 nm SHP and 28 nm SHP.
    {Amd, 21, {0x00, 0x01}, "Bulldozer", "Zambezi", "GF 32SHP"},
    {Amd, 21, {0x00, 0x01}, "Bulldozer", "Interlagos", "GF 32SHP",
     "Opteron(TM) Processor 62##|Opteron(tm) Processor 62##"},
    {Amd, 21, {0x00, 0x01}, "Bulldozer", "Valencia", "GF 32SHP",
     "Opteron(TM) Processor 42##|Opteron(tm) Processor 42##"},
    {Amd, 21, 0x02, "Piledriver", "Vishera", "GF 32SHP"},
    {Amd, 21, 0x02, "Piledriver", "Abu Dhabi", "GF 32SHP", "Opteron(TM) Processor 63##|Opteron(tm) Processor 63##"},
    {Amd, 21, 0x02, "Piledriver", "Seoul", "GF 32SHP", "Opteron(TM) Processor 43##|Opteron(tm) Processor 43##"},
    {Amd, 21, {0x10, 0x1F}, "Piledriver", "Trinity", "GF 32SHP"},
    {Amd, 21, {0x10, 0x1F}, "Piledriver", "Richland", "GF 32SHP", "A#-6###@|A##-6###@|A#-5###M|A#-5###B|A##-5###M"},
    {Amd, 21, {0x30, 0x3F}, "Steamroller", "Kaveri", "GF 28SHP"},
    {Amd, 21, {0x30, 0x3F}, "Steamroller", "Godavari", "GF 28SHP",
     "A#-7#50@|A##-7#50@|A##-7#60@|A#-7#60@|A##-7#90@|A#-7#90@"},
    {Amd, 21, {0x60, 0x6F}, "Excavator", "Carrizo", "GF 28SHP"},
    {Amd, 21, {0x60, 0x6F}, "Excavator", "Bristol Ridge", "GF 28SHP", "A#-9###@|A##-9###@|A#-9###@|PRO A#-9###@"},
    {Amd, 21, {0x70, 0x7F}, "Excavator", "Stoney Ridge", "GF 28SHP"},
    // Zen to Zen 5: AMD's processor programming references for families
    // 17h, 19h and 1Ah (each for its models), AMD's product pages and the
    // launch papers naming the foundry process (GlobalFoundries 14LPP and
    // 12LP, TSMC N7, N6, N5, N4, N4P, N3E); Wikipedia "Zen (first
    // generation)", "Zen+", "Zen 2", "Zen 3", "Zen 4", "Zen 5"; Linux
    // arch/x86/kernel/cpu/amd.c for the model ranges of each generation.
    {Amd, 23, 0x01, "Zen", "Summit Ridge", "GF 14LPP", "Ryzen # 1###@|Ryzen # PRO 1###@"},
    {Amd, 23, 0x01, "Zen", "Naples", "GF 14LPP", "EPYC 7##1@"},
    {Amd, 23, 0x01, "Zen", "Whitehaven", "GF 14LPP", "Threadripper 1###@"},
    {Amd, 23, 0x08, "Zen+", "Pinnacle Ridge", "GF 12LP",
     "Ryzen # 2###|Ryzen # 2###X|Ryzen # 2###E|Ryzen # PRO 2###|Ryzen # PRO 2###X"},
    {Amd, 23, 0x08, "Zen+", "Colfax", "GF 12LP", "Threadripper 2###@"},
    {Amd, 23, 0x11, "Zen", "Raven Ridge", "GF 14LPP",
     "Ryzen # 2###G@|Ryzen # 2###U|Ryzen # 2###H|Ryzen # PRO 2###G@|Ryzen # PRO 2###U"},
    {Amd, 23, 0x18, "Zen+", "Picasso", "GF 12LP",
     "Ryzen # 3###G@|Ryzen # 3###U|Ryzen # 3###H@|Ryzen # PRO 3###G@|Ryzen # PRO 3###U"},
    {Amd, 23, 0x20, "Zen", "Dali", "GF 14LPP", "3050U|3150U|3250U|3020e"},
    {Amd, 23, 0x31, "Zen 2", "Rome", "TSMC N7", "EPYC 7##2@"},
    {Amd, 23, 0x31, "Zen 2", "Castle Peak", "TSMC N7", "Threadripper 3###@|Threadripper PRO 39##WX"},
    {Amd, 23, 0x47, "Zen 2", nullptr, "TSMC N7"},
    {Amd, 23, 0x60, "Zen 2", "Renoir", "TSMC N7", "Ryzen # 4###U|Ryzen # 4###H@|Ryzen # 4###G@|Ryzen # PRO 4###@"},
    {Amd, 23, 0x68, "Zen 2", "Lucienne", "TSMC N7", "Ryzen # 5#00U"},
    {Amd, 23, 0x71, "Zen 2", "Matisse", "TSMC N7",
     "Ryzen # 3#00|Ryzen # 3#00X|Ryzen # 3#00XT|Ryzen # 3#50X|Ryzen # PRO 3#00"},
    {Amd, 23, 0x90, "Zen 2", "Van Gogh", "TSMC N7", "APU 0405|APU 0932"},
    {Amd, 23, 0xA0, "Zen 2", "Mendocino", "TSMC N6", "7#20U"},
    {Amd, 25, {0x00, 0x01}, "Zen 3", "Milan", "TSMC N7", "EPYC 7##3@|EPYC 7##3X"},
    {Amd, 25, 0x08, "Zen 3", "Chagall", "TSMC N7", "Threadripper PRO 5###WX"},
    {Amd, 25, {0x20, 0x21}, "Zen 3", "Vermeer", "TSMC N7",
     "Ryzen # 5#00|Ryzen # 5#00X|Ryzen # 5#00XT|Ryzen # 5#50X|Ryzen # 5#00X3D|Ryzen # 5#00E"},
    {Amd, 25, {0x40, 0x44}, "Zen 3+", "Rembrandt", "TSMC N6",
     "Ryzen # 6#00@|Ryzen # 6#00HS|Ryzen # 7#35@|Ryzen # PRO 6#50@"},
    {Amd, 25, 0x50, "Zen 3", "Cezanne", "TSMC N7", "Ryzen # 5#00G@|Ryzen # 5#00U|Ryzen # 5#00H@|Ryzen # PRO 5#50@"},
    {Amd, 25, 0x50, "Zen 3", "Barcelo", "TSMC N7", "#5#25U|#7#30U"},
    {Amd, 25, {0x10, 0x11}, "Zen 4", "Genoa", "TSMC N5", "EPYC 9##4@|EPYC 9##4X"},
    {Amd, 25, 0x18, "Zen 4", "Storm Peak", "TSMC N5", "Threadripper 7###@|Threadripper PRO 7###WX"},
    {Amd, 25, 0x61, "Zen 4", "Raphael", "TSMC N5",
     "Ryzen # 7#00|Ryzen # 7#00X|Ryzen # 7#00F|Ryzen # 7#50X|Ryzen # 7#00X3D|Ryzen # 7#50X3D|"
     "Ryzen # PRO 7#45"},
    {Amd, 25, 0x61, "Zen 4", "Dragon Range", "TSMC N5", "7#45HX@"},
    {Amd, 25, {0x74, 0x75}, "Zen 4", "Phoenix", "TSMC N4", "Ryzen # 7#40@|Ryzen # 8#00G@|Ryzen # 8#00F"},
    {Amd, 25, {0x74, 0x75}, "Zen 4", "Hawk Point", "TSMC N4", "8#40@|8#45@"},
    {Amd, 25, 0x78, "Zen 4", "Phoenix 2", "TSMC N4", "Ryzen # 7#45U|Ryzen # 7440U|Ryzen # 8#00G@"},
    {Amd, 25, 0xA0, "Zen 4c", "Bergamo", "TSMC N5", "EPYC 97#4@"},
    {Amd, 25, 0xA0, "Zen 4c", "Siena", "TSMC N5", "EPYC 8###@"},
    {Amd, 26, {0x00, 0x0F}, "Zen 5", "Turin", "TSMC N4P"},
    {Amd, 26, {0x10, 0x1F}, "Zen 5c", "Turin Dense", "TSMC N3E"},
    {Amd, 26, {0x20, 0x2F}, "Zen 5", "Strix Point", "TSMC N4P", "AI 9 HX 3##|AI 9 3##"},
    {Amd, 26, {0x40, 0x4F}, "Zen 5", "Granite Ridge", "TSMC N4P",
     "Ryzen # 9#00|Ryzen # 9#00X|Ryzen # 9#50X|Ryzen # 9#00X3D|Ryzen # 9#50X3D|Ryzen # 9#00F"},
    {Amd, 26, {0x40, 0x4F}, "Zen 5", "Fire Range", "TSMC N4P", "9###HX@"},
    {Amd, 26, {0x60, 0x6F}, "Zen 5", "Krackan Point", "TSMC N4P", "AI 7 350|AI 5 340|AI 5 330"},
    {Amd, 26, {0x70, 0x7F}, "Zen 5", "Strix Halo", "TSMC N4P", "AI MAX@|AI MAX+"},

    // ---- Hygon ----
    // Family 18h: Linux arch/x86/kernel/cpu/hygon.c; Wikipedia "Hygon
    // Information Technology" (Dhyana, built on AMD's Zen).
    {Hygon, 24, {0x00, 0x01}, "Zen", "Dhyana", nullptr},

    // ---- Zhaoxin ----
    // Linux arch/x86/kernel/cpu/zhaoxin.c (family 7); Wikipedia "Zhaoxin":
    // WuDaoKou (KX-5000) on 28 nm, LuJiaZui (KX-6000) on 16 nm.
    {Zhaoxin, 7, 0x1B, "WuDaoKou", "WuDaoKou", "28 nm"},
    {Zhaoxin, 7, 0x3B, "LuJiaZui", "LuJiaZui", "16 nm"},

    // ---- Centaur: IDT and Via ----
    // IDT WinChip data sheets (CPUID 0x54x, 0x58x, 0x59x); Via C3, C7 and
    // Nano data sheets and Wikipedia "VIA C3", "VIA C7", "VIA Nano", which
    // name the cores by model and stepping.
    {Centaur, 5, 0x4, "WinChip", "C6", "350 nm", "WinChip@"},
    {Centaur, 5, 0x8, "WinChip", "WinChip 2", "250 nm"},
    {Centaur, 5, 0x9, "WinChip", "WinChip 3", "250 nm"},
    {Centaur, 6, 0x6, "C5A", "Samuel", "180 nm"},
    {Centaur, 6, 0x7, "C5B", "Samuel 2", "150 nm", nullptr, {0, 7}},
    {Centaur, 6, 0x7, "C5C", "Ezra", "130 nm", nullptr, {8, 15}},
    {Centaur, 6, 0x8, "C5N", "Ezra-T", "130 nm"},
    {Centaur, 6, 0x9, "C5XL", "Nehemiah", "130 nm", nullptr, {0, 7}},
    {Centaur, 6, 0x9, "C5P", "Nehemiah", "130 nm", nullptr, {8, 15}},
    {Centaur, 6, 0xA, "C5J", "Esther", "90 nm"},
    {Centaur, 6, 0xD, "C5J", "Esther", "90 nm"},
    {Centaur, 6, 0xF, "CN", "Isaiah", "65 nm"},

    // ---- Cyrix and National Semiconductor ----
    // Cyrix's "CPU Detection Guide" and data books (6x86, MediaGX, 6x86MX,
    // MII); Via Cyrix III (Joshua) data sheet; National Semiconductor's and
    // AMD's Geode GX1 and GX data books.
    {Cyrix, 4, 0x4, "MediaGX", "MediaGX", nullptr},
    {Cyrix, 4, 0x9, "5x86", "M1sc", nullptr},
    {Cyrix, 5, 0x2, "6x86", "M1", nullptr},
    {Cyrix, 5, 0x4, "MediaGX", "GXm", "350 nm", "GXm|MediaGX@|Media GX"},
    {Cyrix, 6, 0x0, "6x86MX", "M2", nullptr},
    {Cyrix, 6, 0x5, "Joshua", "Joshua", "180 nm"},
    {Nsc, 5, 0x4, "Geode", "GX1", "180 nm"},
    {Nsc, 5, 0x5, "Geode", "GX2", "150 nm"},

    // ---- The others ----
    // NexGen Nx586 data book; Rise mP6 data sheet (Kirin 250 nm, Lynx 180 nm);
    // Transmeta Crusoe and Efficeon data books (TM8600 130 nm, TM8800 90 nm);
    // UMC Green CPU data sheet;
    // SiS 550 data sheet (its core is Rise's mP6); DM&P Vortex86 data sheets
    // and Linux arch/x86/kernel/cpu/vortex.c; sandpile.org's CPUID pages for
    // the signatures of all of them.
    {NexGen, 5, 0x0, "Nx586", nullptr, nullptr},
    {Rise, 5, 0x0, "mP6", "Kirin", "250 nm"},
    {Rise, 5, 0x2, "mP6", "Lynx", "180 nm"},
    {Transmeta, 5, 0x4, "Crusoe", nullptr, nullptr},
    {Transmeta, 15, 0x2, "Efficeon", nullptr, "130 nm"},
    {Transmeta, 15, 0x3, "Efficeon", nullptr, "90 nm"},
    {Umc, 4, 0x1, "Green CPU", "U5D", nullptr},
    {Umc, 4, 0x2, "Green CPU", "U5S", nullptr},
    {Sis, 5, 0x0, "mP6", "SiS 550", nullptr},
    {Dmp, 5, 0x2, "Vortex86", "Vortex86DX", nullptr},
    {Dmp, 5, 0x8, "Vortex86", "Vortex86MX", nullptr},
});

}  // namespace

std::span<const MicroarchitectureRow> MicroarchitectureRows() { return kRows; }

}  // namespace divir
