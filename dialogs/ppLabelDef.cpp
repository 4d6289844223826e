// dialogs/ppLabelDef.cpp
#include "dialogs/ppLabelDef.h"

#include "core/ppBands.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/StringList.h"

#include <algorithm>

namespace {

/// One product of the catalogue: its code, its kind when a source names it, and, when its
/// measurements are known, its definition.
struct LabelStock
{
    // Product code as the catalogue lists it, not trimmed: a few codes end in a space, such as
    // "L7702 ". GetCode returns it unchanged, so the label list and the error text work from the
    // same spelling.
    const char *code;
    // May be set where the definition is null, and null where neither is known. "5361" has the
    // kind "Identification Card" but no definition, so its list entry can still say what the
    // product is, although the stock cannot be applied.
    const char *kind;
    // Comma-separated text that ppParseLabelDefinitionString reads. It repeats the kind as its
    // first field and the code as its second, and ppGetLabelDescription takes both from here when
    // the text exists. An edit to a row's code or kind therefore has to be made in both places.
    // The text has no quoting, so a comma inside a kind or code would shift the fields after it.
    const char *definition;
};

// The stocks of all five sets, in catalogue order, every measurement in inches (A4 sheets too).
//
// The table between the markers is written by tools/label-stocks from two public tables of label
// stocks: the label templates of glabels-data (paper, label size, the grid's first label and pitch,
// by product code; "equiv" parts share a sheet) and, where they have no usable sheet, LibreOffice's
// labels.xml (one measure per stock in 1/100 mm, Letter and A4 stocks in sets of their own, the
// dot-matrix products as continuous forms one row long). Left and top margin are the first
// label's corner, the column lefts follow the pitch across, the row spacing is the pitch down less
// the label height, and the right and bottom margins are what the grid leaves of the paper (the
// bottom one lowered by a hair where rounding to thousandths of a millimetre would push the last
// row off the sheet). Where both tables know a stock and differ by more than half a millimetre,
// the templates' figures are kept.
//
// Eight rows are the product's own definitions and are kept as they are: 2160 - Mini, 5309, 5315,
// 4010, 4609, L7702, EAL04 and EXPE 120.74. A product that neither table lists, or whose sheet a
// row spacing cannot express (a gap under the last row that runs off the paper), has nullptr: it
// keeps its place in the list, with its kind where a table names it, and cannot be applied.
const LabelStock kStocks[] = {
    // BEGIN label-stocks table
    // TppAveryStdLaserJetLabels: 158
    {"2160 - Mini", "Address", "Address,2160 - Mini,2.63,1,4.5,5,0.5,0,0.81,0,0,0,1,0"},
    {"2162 - Mini", "Address", "Address,2162 - Mini,4,1.33346,8.5,11,0.5,2.49921,0.1252,4.3748,0,0,1,0"},
    {"2163 - Mini", "Shipping", "Shipping,2163 - Mini,4,2,8.5,11,0.5,2.5,0.1252,4.3748,0,0,1,0"},
    {"2180 - Mini", "File Folder", "File Folder,2180 - Mini,3.44016,0.54094,8.5,11,0.5,2.39764,0.40512,4.65472,0,0.13426,1,0"},
    {"2181 - Mini", "File Folder", "File Folder,2181 - Mini,3.44016,0.66614,8.5,11,0.5,2.39764,0.40512,4.65472,0,0.00906,1,0"},
    {"2186 - Mini", "Diskette", "Diskette,2186 - Mini,2.75,2,8.5,11,0.5,2.5,0.75,5,0,0,1,0"},
    {"2660 - Mini", nullptr, nullptr},
    {"2662 - Mini", nullptr, nullptr},
    {"2663 - Mini", nullptr, nullptr},
    {"5066", "File Folder", "File Folder,5066,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"5095", "Name Badge", "Name Badge,5095,3.375,2.33333,8.5,11,0.58333,0.41667,0.6875,0.6875,0,0.16667,1,2,0.6875,4.4375"},
    {"5096", "Diskette", "Diskette,5096,2.75,2.75,8.5,11,0.5,1.5,0.125,0.125,0,0.25,1,3,0.125,2.875,5.625"},
    {"5097", nullptr, nullptr},
    {"5160", "Address", "Address,5160,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5161", "Address", "Address,5161,4,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5162", "Address", "Address,5162,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5163", "Shipping", "Shipping,5163,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"5164", "Shipping", "Shipping,5164,4,3.33333,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5165", "Full Sheet", "Full Sheet,5165,8.5,11,8.5,11,0,0,0,0,0,0,1,0"},
    {"5167", "Return Address", "Return Address,5167,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"5196", "Diskette", "Diskette,5196,2.75,2.75,8.5,11,0.5,1.5,0.125,0.125,0,0.25,1,3,0.125,2.875,5.625"},
    {"5197", "Address", "Address,5197,4,1.5,8.5,11,1,1,0.1875,0.1875,0,0,1,2,0.1875,4.3125"},
    {"5198", "Audio Cassette", "Audio Cassette,5198,3.5,1.66654,8.5,11,0.5,0.50079,0.5,0.5,0,0,1,2,0.5,4.5"},
    {"5199-F", "F-Video Face", "F-Video Face,5199-F,3.05556,1.84722,8.5,11,0.84028,0.92361,1.11111,1.05556,0,0,1,2,1.11111,4.38889"},
    {"5199-S", "S-Video Spine", "S-Video Spine,5199-S,5.75,0.66667,8.5,11,0.5,0.5,1.375,1.375,0,0,1,0"},
    {"5260", "Address", "Address,5260,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5261", "Address", "Address,5261,4,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5262", "Address", "Address,5262,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5263", "Shipping", "Shipping,5263,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"5264", "Shipping", "Shipping,5264,4,3.33333,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5266", "File Folder", "File Folder,5266,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"5267", "Return Address", "Return Address,5267,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"5305", "Tent Card", "Tent Card,5305,7.75,4.25,8.5,11,0.8752,0.1248,0.3752,0.3748,0,0.75,1,0"},
    {"5309", "Tent Card", "Tent Card,5309,10,2.5,11,8.5,1.63,3,0.5,0,1,0,1,1,0.5"},
    {"5315", "Note Card", "Note Card,5315,5,3.75,11,8.5,0.25,0,0.25,0,1,0.5,1,2,0.25,5.75"},
    {"5361", "Identification Card", nullptr},
    {"5362", "Name Badge", nullptr},
    {"5364", "Rotary Card", nullptr},
    {"5366", "File Folder", "File Folder,5366,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"5371", "Business Card", "Business Card,5371,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"5372", "Business Card", "Business Card,5372,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"5376", "Business Card", "Business Card,5376,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"5377", "Business Card", "Business Card,5377,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"5383", "Name Badge", "Name Badge,5383,3.5,2.16654,8.5,11,1.16654,1.16732,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"5384", "Name Badge", "Name Badge,5384,4,3,8.5,11,1,1,0.25,0.25,0,0,1,2,0.25,4.25"},
    {"5385", "Rotary Card", "Rotary Card,5385,4,2.16654,8.5,11,1.16654,1.16732,0.25,0.25,0,0,1,2,0.25,4.25"},
    {"5386", "Index Card", "Index Card,5386,5,3,8.5,11,1,1,1.75,1.75,0,0,1,0"},
    {"5388", "Index Card", "Index Card,5388,5,3,8.5,11,1,1,1.75,1.75,0,0,1,0"},
    {"5389", "Post Card", "Post Card,5389,6,4,8.5,11,1.25,0.75,1.25,1.25,0,0.5,1,0"},
    {"5395", "Name Badge", "Name Badge,5395,3.375,2.33333,8.5,11,0.58333,0.41667,0.6875,0.6875,0,0.16667,1,2,0.6875,4.4375"},
    {"5660", "Address", "Address,5660,2.83307,1,8.5,11,0.5,0.5,0,0,0,0,1,3,0,2.83346,5.66693"},
    {"5661", "Address", "Address,5661,4.25,1,8.5,11,0.5,0.5,0,0,0,0,1,2,0,4.25"},
    {"5662", "Address", "Address,5662,4.25,1.33307,8.5,11,0.83504,0.83346,0,0,0,0,1,2,0,4.25"},
    {"5663", "Address", "Address,5663,4.25,2,8.5,11,0.5,0.5,0,0,0,0,1,2,0,4.25"},
    {"5664", "Shipping", "Shipping,5664,4.25,3.33307,8.5,11,0.5,0.49961,0,0,0,0.00039,1,2,0,4.25"},
    {"5667", "Return Address", "Return Address,5667,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"5766", "File Folder", "File Folder,5766,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"5836-D", "Divider - Mtg.Creator", "Divider - Mtg.Creator,5836-D,1.75,0.5,8.5,11,0.5,0.5,0.3,0.3,0,0,1,4,0.3,2.35,4.4,6.45"},
    {"5836-P", "Portfolio - Mtg.Creator", "Portfolio - Mtg.Creator,5836-P,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"5837-D", nullptr, nullptr},
    {"5837-P", nullptr, nullptr},
    {"5838-D", nullptr, nullptr},
    {"5838-P", nullptr, nullptr},
    {"5839", nullptr, nullptr},
    {"5840", nullptr, nullptr},
    {"5841", nullptr, nullptr},
    {"5843", nullptr, nullptr},
    {"5844", nullptr, nullptr},
    {"5845-A", nullptr, nullptr},
    {"5845-N", nullptr, nullptr},
    {"5848-D", nullptr, nullptr},
    {"5848-P", nullptr, nullptr},
    {"5849-D", nullptr, nullptr},
    {"5849-P", nullptr, nullptr},
    {"5855-D", nullptr, nullptr},
    {"5855-P", nullptr, nullptr},
    {"5866", "File Folder", "File Folder,5866,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"5883", "Name Badge", "Name Badge,5883,3,1.6874,8.5,11,1.4374,0.81299,1,1,0,0.5,1,2,1,4.5"},
    {"5895", "Name Badge", "Name Badge,5895,3.375,2.33333,8.5,11,0.58333,0.41667,0.6875,0.6875,0,0.16667,1,2,0.6875,4.4375"},
    {"5896", "Diskette", "Diskette,5896,2.75,2.75,8.5,11,0.5,1.5,0.125,0.125,0,0.25,1,3,0.125,2.875,5.625"},
    {"5897", nullptr, nullptr},
    {"5920", "Address", "Address,5920,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5922", "Address", "Address,5922,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5923", "Shipping", "Shipping,5923,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"5927", "Return Address", "Return Address,5927,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"5930", "Address", "Address,5930,2.83307,1,8.5,11,0.5,0.5,0,0,0,0,1,3,0,2.83346,5.66693"},
    {"5932", nullptr, nullptr},
    {"5960", "Address", "Address,5960,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5961", "Address", "Address,5961,4,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5962", "Address", "Address,5962,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5963", "Shipping", "Shipping,5963,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"5966", "File Folder", "File Folder,5966,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"5970", "Address", "Address,5970,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5971", "Address", "Address,5971,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5972", "Address", "Address,5972,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5979", "Address", "Address,5979,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5980", "Address", "Address,5980,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"6460", "Address", "Address,6460,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"6464", "Shipping", "Shipping,6464,4,3.33333,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"6466", "File Folder", "File Folder,6466,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"6490", "Diskette", "Diskette,6490,2.6875,2,8.5,11,0.5,0.5,0.125,0.125,0,0,1,3,0.125,2.90625,5.6875"},
    {"8160", "Address", "Address,8160,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"8161", "Address", "Address,8161,4,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"8162", "Address", "Address,8162,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"8163", "Shipping", "Shipping,8163,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"8164", "Shipping", "Shipping,8164,4,3.33333,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"8165", "Full Sheet", "Full Sheet,8165,8.5,11,8.5,11,0,0,0,0,0,0,1,0"},
    {"8166", "File Folder", "File Folder,8166,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"8167", "Return Address", "Return Address,8167,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"8196", "Diskette", "Diskette,8196,2.75,2.75,8.5,11,0.5,1.5,0.125,0.125,0,0.25,1,3,0.125,2.875,5.625"},
    {"8366", "File Folder", "File Folder,8366,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"8371", "Business Card", "Business Card,8371,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"8372", "Business Card", "Business Card,8372,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"8376", "Business Card", "Business Card,8376,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"8377", "Business Card", "Business Card,8377,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"8460", "Address", "Address,8460,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"8462", "Address", "Address,8462,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"8463", "Shipping", "Shipping,8463,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"8660", "Address", "Address,8660,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"8662", "Address", "Address,8662,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"8663", "Shipping", "Shipping,8663,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"8667", "Return Address", "Return Address,8667,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"8920", "Address", "Address,8920,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"8922", "Address", "Address,8922,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"8923", "Shipping", "Shipping,8923,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"8927", "Return Address", "Return Address,8927,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"8930", "Address", "Address,8930,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"8932", "Address", "Address,8932,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"12-294", nullptr, nullptr},
    {"12-295", nullptr, nullptr},
    {"12-296", nullptr, nullptr},
    {"12-297", nullptr, nullptr},
    {"Hidden Tab 3", nullptr, nullptr},
    {"Hidden Tab 5", "Tabs", "Tabs,Hidden Tab 5,3,1.8752,8.5,11,0.6252,0.3748,5,0.5,0,0.1248,1,0"},
    {"Hidden Tab 8", "Tabs", "Tabs,Hidden Tab 8,3,1.1252,8.5,11,0.8752,0.37362,5,0.5,0,0.0937,1,0"},
    {"Hidden Tab 10", "Tabs", "Tabs,Hidden Tab 10,3,0.8752,8.5,11,0.6252,0.3748,5,0.5,0,0.1248,1,0"},
    {"Index Maker 3", "Tabs", "Tabs,Index Maker 3,3.1252,0.5,8.5,11,0.5,0.5,0.5,0.49961,0,0,1,2,0.5,4.8752"},
    {"Index Maker 5", "Tabs", "Tabs,Index Maker 5,1.75,0.5,8.5,11,0.5,0.5,0.3,0.3,0,0,1,4,0.3,2.35,4.4,6.45"},
    {"Index Maker 8", "Tabs", "Tabs,Index Maker 8,1.1252,0.5,8.5,11,0.5,0.5,0.5,0.49921,0,0,1,4,0.5,2.6252,4.75039,6.87559"},
    {"Protect-N Tab 8", "Tabs", "Tabs,Protect-N Tab 8,1.3752,0.65118,8.5,11,0.3126,0.2685,6,1.1248,0,0,1,0"},
    {"Ready Index 5", "Tabs", "Tabs,Ready Index 5,3,1.8752,8.5,11,0.6252,0.3748,5,0.5,0,0.1248,1,0"},
    {"Ready Index 8", "Tabs", "Tabs,Ready Index 8,3,1.1252,8.5,11,0.8752,0.37362,5,0.5,0,0.0937,1,0"},
    {"Ready Index 10", "Tabs", "Tabs,Ready Index 10,3,0.8752,8.5,11,0.6252,0.3748,5,0.5,0,0.1248,1,0"},
    {"Ready Index 12", "Tabs", "Tabs,Ready Index 12,3,0.8374,8.5,11,0.5,0.45118,5,0.5,0,0,1,0"},
    {"Ready Index 15", "Tabs", "Tabs,Ready Index 15,3,0.4689,8.5,11,0.9374,0.68465,5,0.5,0,0.1563,1,0"},
    {"Ready Index Spine 1\" ", "Tabs", "Tabs,Ready Index Spine 1\" ,9.5,0.6252,11,8.5,1,6.8748,0.75,0.75,1,0,1,0"},
    {"Ready Index Spine 1.5\" ", "Tabs", "Tabs,Ready Index Spine 1.5\" ,9.5,0.8752,11,8.5,2,5.6248,0.75,0.75,1,0,1,0"},
    {"Ready Index Spine 2\" ", "Tabs", "Tabs,Ready Index Spine 2\" ,9.5,1.25,11,8.5,3.4374,3.8126,0.75,0.75,1,0,1,0"},
    {"Ready Index Spine 3\" ", "Tabs", "Tabs,Ready Index Spine 3\" ,9.5,2,11,8.5,5.3126,1.1874,0.75,0.75,1,0,1,0"},
    {"Self Adhesive Tab 1\" ", "Tabs", "Tabs,Self Adhesive Tab 1\" ,2,0.34016,8.5,11,0.5,5.39764,1,5.5,0,0,1,0"},
    {"Self Adhesive Tab 1.5\" ", "Tabs", "Tabs,Self Adhesive Tab 1.5\" ,3,0.34016,8.5,11,0.5,5.39764,0.5,5,0,0,1,0"},
    {"Self Adhesive Tab 2\" ", "Tabs", "Tabs,Self Adhesive Tab 2\" ,4,0.34016,8.5,11,0.5,5.39764,0.1252,4.3748,0,0,1,0"},
    {"Title Frame Spine 1\" ", "Tabs", "Tabs,Title Frame Spine 1\" ,10,0.6252,11,8.5,1.43819,1.06181,0.5,0.5,1,0.3748,1,0"},
    {"Title Frame Spine 1.5\" ", "Tabs", "Tabs,Title Frame Spine 1.5\" ,10,0.8752,11,8.5,1.56299,0.93701,0.5,0.5,1,0.6248,1,0"},
    {"Work Saver 5", "Tabs", "Tabs,Work Saver 5,2,0.33346,8.5,11,1.16654,1.16339,2.25,2.25,0,0,1,2,2.25,4.25"},
    {"Work Saver 8", "Tabs", "Tabs,Work Saver 8,1.5,0.33346,8.5,11,1.16654,1.16339,2.75,2.75,0,0,1,2,2.75,4.25"},
    {"Work Saver Inserts One Third Cut", "Tabs", "Tabs,Work Saver Inserts One Third Cut,7,0.5,8.5,11,1,5,0.75,0.75,0,0,1,0"},
    {"Work Saver Inserts One Fifth Cut", "Tabs", "Tabs,Work Saver Inserts One Fifth Cut,4,0.5,8.5,11,1,5,0.25,0.25,0,0,1,2,0.25,4.25"},
    // TppAveryStdDotMatrixLabels: 40
    {"4010", "Address", "Address,4010,3.5,0.94,4.25,1,0,0,0.38,0,0,0.06,1,0"},
    {"4011", nullptr, nullptr},
    {"4013", "Address", "Address,4013,3.5,0.9374,4.25039,1,0,0,0.3752,0.3752,1,0.0626,1,0"},
    {"4143", "Address", "Address,4143,4,0.9374,9.4,1,0,0,0.65,0.65,1,0.0626,1,2,0.65,4.75"},
    {"4144", "Address", "Address,4144,2.5,0.9374,9.4,1,0,0,0.85,0.85,1,0.0626,1,3,0.85,3.45,6.05"},
    {"4145", "Address", "Address,4145,3.5,0.9374,4.5,1,0,0,0.5,0.5,1,0.0626,1,0"},
    {"4146", "Address", "Address,4146,4,1.4374,4.75039,1.5,0,0,0.3752,0.3752,1,0.0626,1,0"},
    {"4160", "Name Badge", "Name Badge,4160,3.5,2.4374,4.25039,2.5,0,0,0.3752,0.3752,1,0.0626,1,0"},
    {"4161", "Shipping", "Shipping,4161,4,2.9374,4.75039,3,0,0,0.3752,0.3752,1,0.0626,1,0"},
    {"4162", "Address", "Address,4162,3.5,0.9374,4.25039,1,0,0,0.3752,0.3752,1,0.0626,1,0"},
    {"4163", "Address", "Address,4163,3.5,0.9374,4.25039,1,0,0,0.3752,0.3752,1,0.0626,1,0"},
    {"4166", nullptr, nullptr},
    {"4167", nullptr, nullptr},
    {"4168", nullptr, nullptr},
    {"4169", nullptr, nullptr},
    {"4240", nullptr, nullptr},
    {"4241", nullptr, nullptr},
    {"4249", nullptr, nullptr},
    {"4250", nullptr, nullptr},
    {"4251", nullptr, nullptr},
    {"4253", nullptr, nullptr},
    {"4254", nullptr, nullptr},
    {"4255", nullptr, nullptr},
    {"4256", nullptr, nullptr},
    {"4257", nullptr, nullptr},
    {"4258", nullptr, nullptr},
    {"4259", nullptr, nullptr},
    {"4266", nullptr, nullptr},
    {"4600", nullptr, nullptr},
    {"4601", "Address", "Address,4601,3.5,0.9374,4.25039,1,0,0,0.3752,0.3752,1,0.0626,1,0"},
    {"4602", nullptr, nullptr},
    {"4603", nullptr, nullptr},
    {"4604", nullptr, nullptr},
    {"4605", nullptr, nullptr},
    {"4606", nullptr, nullptr},
    {"4607", nullptr, nullptr},
    {"4609", "Price Marking", "Price Marking,4609,1.5,0.38,8.9,12,0,0,0.5,0,0,0.12,1,5,0.5,2.1,3.7,5.3,6.9"},
    {"4610", nullptr, nullptr},
    {"4611", nullptr, nullptr},
    {"4612", nullptr, nullptr},
    // TppAveryA4A5LaserJetLabels: 102
    {"L2160", nullptr, nullptr},
    {"L2162", nullptr, nullptr},
    {"L2163", nullptr, nullptr},
    {"L2186", nullptr, nullptr},
    {"L7159", "Address", "Address,L7159,2.51969,1.33307,8.26772,11.69291,0.51417,0.51417,0.25433,0.25433,0,0,1,3,0.25433,2.87402,5.4937"},
    {"L7160", "Address", "Address,L7160,2.51944,1.5,8.26772,11.69291,0.60972,0.58319,0.29444,0.25383,0,0,1,3,0.29444,2.89444,5.49444"},
    {"L7161", "Address", "Address,L7161,2.50278,1.84028,8.26772,11.69291,0.31944,0.3318,0.29167,0.28161,0,0,1,3,0.29167,2.8875,5.48333"},
    {"L7162", "Address", "Address,L7162,3.90139,1.33472,8.26772,11.69291,0.51111,0.50402,0.15694,0.17466,0,0,1,2,0.15694,4.19167"},
    {"L7163", "Address", "Address,L7163,3.90139,1.5,8.26772,11.69291,0.59722,0.59569,0.13194,0.17883,0,0,1,2,0.13194,4.1875"},
    {"L7164", "Address", "Address,L7164,2.5,2.83386,8.26772,11.69291,0.13889,0.21858,0.28944,0.28161,0,0,1,3,0.28944,2.88778,5.48611"},
    {"L7165", "Address", "Address,L7165,3.9,2.66654,8.26772,11.69291,0.51339,0.51336,0.18386,0.18229,0,0,1,2,0.18386,4.18543"},
    {"L7166", "Parcel", "Parcel,L7166,3.9,3.66654,8.26772,11.69291,0.34685,0.34646,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"L7167", "Shipping", "Shipping,L7167,7.85827,11.37992,8.26772,11.69291,0.15669,0.1563,0.20472,0.20472,0,0,1,0"},
    {"L7168", "Shipping", "Shipping,L7168,7.85827,5.65079,8.26772,11.69291,0.19567,0.19567,0.20472,0.20472,0,0,1,0"},
    {"L7169", "Shipping", "Shipping,L7169,3.90139,5.47222,8.26772,11.69291,0.27778,0.47068,0.19722,0.17327,0,0,1,2,0.19722,4.19306"},
    {"L7170", "Eurofolio", "Eurofolio,L7170,5.27559,0.43307,8.26772,11.69291,0.64961,0.64961,1.49606,1.49606,0,0,1,0"},
    {"L7171", "Lever Arch", "Lever Arch,L7171,2.3622,7.87402,11.69291,8.26772,0.19685,0.19683,1.12205,1.12205,1,0,1,4,1.12205,3.48425,5.84646,8.20866"},
    {"L7172", "Ring Binder", "Ring Binder,L7172,3.93701,1.1811,8.26772,11.69291,0.5315,0.5315,0.14685,0.14685,0,0,1,2,0.14685,4.18386"},
    {"L7173", "Shipping", "Shipping,L7173,3.9,2.24409,8.26772,11.69291,0.23622,0.23622,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"L7263", "Address", "Address,L7263,3.9,1.5,8.26772,11.69291,0.59646,0.59646,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"L7410-5M_L - Index Maker Contents", "Tabs", "Tabs,L7410-5M_L - Index Maker Contents,3.62205,2.26378,8.26772,11.69291,0.18701,0.18701,4.13386,0.51181,0,0,1,0"},
    {"L7410-5M_C - Index Maker Labels", "Tabs", "Tabs,L7410-5M_C - Index Maker Labels,2.16614,0.5,8.26772,11.69291,1.84646,1.51181,1,0.99961,0,0.33346,1,2,1,5.10197"},
    {"L7410-6M_L - Index Maker Contents", "Tabs", "Tabs,L7410-6M_L - Index Maker Contents,3.62205,1.87008,8.26772,11.69291,0.19685,0.27559,4.13386,0.51181,0,0,1,0"},
    {"L7410-6M_C - Index Maker Labels", "Tabs", "Tabs,L7410-6M_C - Index Maker Labels,1.7689,0.5,8.26772,11.69291,1.92992,1.76457,1.2,1.2,0,0.16654,1,2,1.2,5.29882"},
    {"L7410-10M_L - Index Maker Contents", "Tabs", "Tabs,L7410-10M_L - Index Maker Contents,3.62205,1.13583,8.26772,11.69291,0.16732,0.16732,4.13386,0.51181,0,0,1,0"},
    {"L7410-10M_C - Index Maker Labels", "Tabs", "Tabs,L7410-10M_C - Index Maker Labels,1,0.5,8.26772,11.69291,1.84646,1.51181,0.78386,0.78386,0,0.33346,1,4,0.78386,2.68386,4.58386,6.48386"},
    {"L7410-12M_L - Index Maker Contents", "Tabs", "Tabs,L7410-12M_L - Index Maker Contents,3.62205,0.94094,8.26772,11.69291,0.20079,0.20079,4.13386,0.51181,0,0,1,0"},
    {"L7410-12M_C - Index Maker Labels", "Tabs", "Tabs,L7410-12M_C - Index Maker Labels,0.86614,0.5,8.26772,11.69291,1.92992,1.76457,1.00079,1.00079,0,0.16654,1,4,1.00079,2.80079,4.60079,6.40079"},
    {"L7411-5R - Ready Index", "Tabs", "Tabs,L7411-5R - Ready Index,3.93701,2.27047,8.26772,11.69291,0.17047,0.17008,4.31102,0.01969,0,0,1,0"},
    {"L7411-6R - Ready Index", "Tabs", "Tabs,L7411-6R - Ready Index,3.93701,1.88976,8.26772,11.69291,0.17717,0.17717,4.31102,0.01969,0,0,1,0"},
    {"L7411-10R - Ready Index", "Tabs", "Tabs,L7411-10R - Ready Index,3.93701,1.13583,8.26772,11.69291,0.16732,0.16732,4.31102,0.01969,0,0,1,0"},
    {"L7411-12R - Ready Index", "Tabs", "Tabs,L7411-12R - Ready Index,3.93701,0.94094,8.26772,11.69291,0.20079,0.20079,4.31102,0.01969,0,0,1,0"},
    {"L7417-5R - Ready Index", nullptr, nullptr},
    {"L7417-6R - Ready Index", nullptr, nullptr},
    {"L7413", "Business Card", "Business Card,L7413,3.54331,2,8.26772,11.69291,0.84646,0.84646,0.59055,0.59055,0,0,1,2,0.59055,4.13386"},
    {"L7414", "Business Card", "Business Card,L7414,3.54306,2.04722,8.26772,11.69291,0.72833,0.72847,0.59042,0.59119,0,0,1,2,0.59042,4.13347"},
    {"L7415", "Business Card", "Business Card,L7415,3.54331,2.04724,8.26772,11.69291,0.72835,0.72835,0.59055,0.59055,0,0,1,2,0.59055,4.13386"},
    {"L7417", "Business Card", "Business Card,L7417,3.54331,2.12598,8.26772,11.69291,0.5315,0.5315,0.59055,0.59055,0,0,1,2,0.59055,4.13386"},
    {"L7418", "Name Badge", "Name Badge,L7418,3.38583,2.16535,8.26772,11.69291,1.51575,1.51575,0.74803,0.74803,0,0,1,2,0.74803,4.13386"},
    {"L7419", "Business Card", "Business Card,L7419,3.54331,2.12598,8.26772,11.69291,0.5315,0.5315,0.59055,0.59055,0,0,1,2,0.59055,4.13386"},
    {"L7421", "Post Card", "Post Card,L7421,5.48701,3.83031,11.69291,8.26772,0.30354,0.30354,0.35945,0.35945,1,0,1,2,0.35945,5.84646"},
    {"L7551", "Mini-Address", "Mini-Address,L7551,1.5,0.83458,8.26772,11.69291,0.42917,0.41416,0.185,0.18883,0,0,1,5,0.185,1.78347,3.38194,4.98042,6.57889"},
    {"L7552", "Mini-Address", "Mini-Address,L7552,2.16614,0.5,8.26772,11.69291,1.84646,1.51181,1,1,0,0.33346,1,2,1,5.10157"},
    {"L7553", "Mini-Address", "Mini-Address,L7553,0.86614,0.5,8.26772,11.69291,1.92992,1.76457,1.00079,1.00079,0,0.16654,1,4,1.00079,2.80079,4.60079,6.40079"},
    {"L7560", "Address", "Address,L7560,2.5,1.5,8.26772,11.69291,0.59646,0.59646,0.28346,0.28425,0,0,1,3,0.28346,2.88346,5.48346"},
    {"L7562", "Address", "Address,L7562,3.9,1.33346,8.26772,11.69291,0.5126,0.5126,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"L7563", "Address", "Address,L7563,3.9,1.5,8.26772,11.69291,0.59646,0.59646,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"L7565", "Parcel", "Parcel,L7565,3.9,2.66654,8.26772,11.69291,0.51339,0.51339,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"L7651", "Mini-Address", "Mini-Address,L7651,1.5,0.83458,8.26772,11.69291,0.42917,0.41416,0.185,0.18883,0,0,1,5,0.185,1.78347,3.38194,4.98042,6.57889"},
    {"L7655", "Audio Cassette", "Audio Cassette,L7655,3.50394,1.65354,8.26772,11.69291,0.88583,0.88583,0.57992,0.57992,0,0,1,2,0.57992,4.18386"},
    {"L7656", "35MM Slide", "35MM Slide,L7656,1.81102,0.4374,8.26772,11.69291,0.62795,0.56496,0.23622,0.23583,0,0.0626,1,4,0.23622,2.2311,4.22598,6.22087"},
    {"L7664", "Diskette", "Diskette,L7664,2.75591,2.83071,8.26772,11.69291,0.19685,0.15748,0.66929,0.72835,0,0.00394,1,2,0.66929,4.78346"},
    {"L7665", "Data Cartridge", "Data Cartridge,L7665,2.83465,0.83268,8.26772,11.69291,0.85039,0.85039,0.86614,0.86614,0,0,1,2,0.86614,4.56693"},
    {"L7666", "Diskette", "Diskette,L7666,2.75591,2.04724,8.26772,11.69291,0.72835,0.72835,0.91929,0.91929,0,0,1,2,0.91929,4.59252"},
    {"L7667", "Data Cartridge", "Data Cartridge,L7667,5.23622,1.16575,8.26772,11.69291,0.60079,0.60039,1.51575,1.51575,0,0,1,0"},
    {"L7671", "Video Face", "Video Face,L7671,3,1.82677,8.26772,11.69291,0.36614,0.36614,1.08386,1.08386,0,0,1,2,1.08386,4.18386"},
    {"L7674", "Video Spine", "Video Spine,L7674,5.7,0.66654,8.26772,11.69291,0.51339,0.51496,1.28386,1.28386,0,0,1,0"},
    {"L7680", "Mini-Address", "Mini-Address,L7680,1.5,0.83346,8.26772,11.69291,0.42913,0.42874,0.18386,0.18386,0,0,1,5,0.18386,1.78386,3.38386,4.98386,6.58386"},
    {"L7690", nullptr, nullptr},
    {"L7701", "Lever Arch", "Lever Arch,L7701,2.44094,7.55906,11.69291,8.26772,0.35433,0.35431,0.96457,0.96457,1,0,1,4,0.96457,3.40551,5.84646,8.2874"},
    {"L7702 ", "Level Arch", "Level Arch,L7702 ,1.54,7.56,11.6979,8.2708,0.35,0,0.5,0,0,0,1,7,0.5,2.04,3.58,5.12,6.66,8.2,9.74"},
    {"J8159", "Address", "Address,J8159,2.51969,1.33307,8.26772,11.69291,0.51417,0.51417,0.25433,0.25433,0,0,1,3,0.25433,2.87402,5.4937"},
    {"J8160", "Address", "Address,J8160,2.51944,1.5,8.26772,11.69291,0.60972,0.58319,0.29444,0.25383,0,0,1,3,0.29444,2.89444,5.49444"},
    {"J8161", "Address", "Address,J8161,2.50278,1.84028,8.26772,11.69291,0.31944,0.3318,0.29167,0.28161,0,0,1,3,0.29167,2.8875,5.48333"},
    {"J8162", "Address", "Address,J8162,3.9,1.33346,8.26772,11.69291,0.5126,0.5126,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"J8163", "Address", "Address,J8163,3.9,1.5,8.26772,11.69291,0.59646,0.59646,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"J8164", "Address", "Address,J8164,2.5,2.83386,8.26772,11.69291,0.13889,0.21858,0.28944,0.28161,0,0,1,3,0.28944,2.88778,5.48611"},
    {"J8165", "Address", "Address,J8165,3.9,2.66654,8.26772,11.69291,0.51339,0.51336,0.18386,0.18229,0,0,1,2,0.18386,4.18543"},
    {"J8166", "Parcel", "Parcel,J8166,3.9,3.66654,8.26772,11.69291,0.34685,0.34646,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"J8167", "Shipping", "Shipping,J8167,7.85827,11.37992,8.26772,11.69291,0.15669,0.1563,0.20472,0.20472,0,0,1,0"},
    {"J8168", "Shipping", "Shipping,J8168,7.85827,5.65079,8.26772,11.69291,0.19567,0.19567,0.20472,0.20472,0,0,1,0"},
    {"J8169", "Parcel", "Parcel,J8169,5.47244,3.90157,11.69291,8.26772,0.18228,0.08228,0.37402,0.37402,1,0.1,1,2,0.37402,5.84646"},
    {"J8171", "Lever Arch", "Lever Arch,J8171,2.3622,7.87402,11.69291,8.26772,0.19685,0.19683,1.12205,1.12205,1,0,1,4,1.12205,3.48425,5.84646,8.20866"},
    {"J8360", "Address", "Address,J8360,2.5,1.5,8.26772,11.69291,0.59646,0.59646,0.28346,0.28425,0,0,1,3,0.28346,2.88346,5.48346"},
    {"J8362", "Address", "Address,J8362,3.9,1.33346,8.26772,11.69291,0.5126,0.5126,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"J8363", "Address", "Address,J8363,3.9,1.5,8.26772,11.69291,0.59646,0.59646,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"J8365", "Parcel", "Parcel,J8365,3.9,2.66654,8.26772,11.69291,0.51339,0.51339,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"J8367", "Shipping", "Shipping,J8367,7.85827,11.37992,8.26772,11.69291,0.15669,0.1563,0.20472,0.20472,0,0,1,0"},
    {"J8368", "Shipping", "Shipping,J8368,7.85827,5.65079,8.26772,11.69291,0.19567,0.19567,0.20472,0.20472,0,0,1,0"},
    {"J8560", "Address", "Address,J8560,2.5,1.5,8.26772,11.69291,0.59646,0.59646,0.28346,0.28425,0,0,1,3,0.28346,2.88346,5.48346"},
    {"J8562", "Address", "Address,J8562,3.9,1.33346,8.26772,11.69291,0.5126,0.5126,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"J8563", "Address", "Address,J8563,3.9,1.5,8.26772,11.69291,0.59646,0.59646,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"J8565", "Parcel", "Parcel,J8565,3.9,2.66654,8.26772,11.69291,0.51339,0.51339,0.18386,0.18386,0,0,1,2,0.18386,4.18386"},
    {"J8651", "Mini-Address", "Mini-Address,J8651,1.5,0.83458,8.26772,11.69291,0.42917,0.41416,0.185,0.18883,0,0,1,5,0.185,1.78347,3.38194,4.98042,6.57889"},
    {"J8655", "Audio Cassette", "Audio Cassette,J8655,3.50394,1.65354,8.26772,11.69291,0.88583,0.88583,0.57992,0.57992,0,0,1,2,0.57992,4.18386"},
    {"J8657", "35MM Slide", "35MM Slide,J8657,1.81102,0.4374,8.26772,11.69291,2.37795,2.31496,1.23346,1.23346,0,0.0626,1,3,1.23346,3.22835,5.22323"},
    {"J8666", "Diskette", "Diskette,J8666,2.75556,2.04167,8.26772,11.69291,0.73611,0.7484,0.91667,0.92883,0,0,1,2,0.91667,4.58333"},
    {"J8671", "Video Face", "Video Face,J8671,3,1.82677,8.26772,11.69291,0.36614,0.36614,1.08386,1.08386,0,0,1,2,1.08386,4.18386"},
    {"J8674", "Video Spine", "Video Spine,J8674,5.7,0.66654,8.26772,11.69291,0.51339,0.51496,1.28386,1.28386,0,0,1,0"},
    {"J8766", "Diskette", "Diskette,J8766,2.75591,2.04724,8.26772,11.69291,0.72835,0.72835,0.91929,0.91929,0,0,1,2,0.91929,4.59252"},
    {"L30063", "Address", nullptr},
    {"L30065", "Parcel", "Parcel,L30065,3.90157,2.66535,8.26772,5.82677,1.59055,1.57087,0.23228,0.23228,1,0,1,2,0.23228,4.13386"},
    {"L300DK", "Diskette", "Diskette,L300DK,2.75591,2.04724,8.26772,5.82677,1.89961,1.87992,1.37795,1.37795,1,0,1,2,1.37795,4.13386"},
    {"L300SL", "35MM Slide", nullptr},
    {"L300VF", "Video Face", nullptr},
    {"L300VS", "Video Spine", "Video Spine,L300VS,5.70866,0.66929,8.26772,5.82677,0.83465,0.31496,1.27953,1.27953,1,0.5,1,0"},
    {"J40063", "Address", nullptr},
    {"J40065", "Parcel", "Parcel,J40065,3.90157,2.66535,8.26772,5.82677,1.59055,1.57087,0.23228,0.23228,1,0,1,2,0.23228,4.13386"},
    {"J400DK", "Diskette", "Diskette,J400DK,2.75591,2.04724,8.26772,5.82677,1.89961,1.87992,1.37795,1.37795,1,0,1,2,1.37795,4.13386"},
    {"J400SL", "35MM Slide", nullptr},
    {"J400VF", "Video Face", nullptr},
    {"J400VS", "Video Spine", "Video Spine,J400VS,5.70866,0.66929,8.26772,5.82677,0.83465,0.31496,1.27953,1.27953,1,0.5,1,0"},
    // TppAveryUKDotMatrixLabels: 10
    {"EAL04", "Address", "Address,EAL04,3.5,1.44,4.48,1.55,0,0,0.49,0,0,0,1,0"},
    {"FAB03", nullptr, nullptr},
    {"OML099", nullptr, nullptr},
    {"OML101", nullptr, nullptr},
    {"OML102", nullptr, nullptr},
    {"OML103", nullptr, nullptr},
    {"OML104", nullptr, nullptr},
    {"OML105", nullptr, nullptr},
    {"OML202", nullptr, nullptr},
    {"OML203", nullptr, nullptr},
    // TppAveryFranceDotMatrixLabels: 12
    {"EXPE 120.74", "Shipping", "Shipping,EXPE 120.74,4.73,2.91,5.51,3,0,0,0.39,0,0,0,1,0"},
    {"Tab1 85.108", nullptr, nullptr},
    {"Tab1 89.23", nullptr, nullptr},
    {"Tab1 89.36", nullptr, nullptr},
    {"Tab1 102.36", nullptr, nullptr},
    {"Tab1 107.23", nullptr, nullptr},
    {"Tab1 107.36", nullptr, nullptr},
    {"Tab1 107.49", nullptr, nullptr},
    {"Tab1 125.74", nullptr, nullptr},
    {"Tab2 89.23", nullptr, nullptr},
    {"Tab2 89.36", nullptr, nullptr},
    {"Tab2 107.23", nullptr, nullptr},
    // END label-stocks table
};
// Taken from the array itself and kept as an int, so it can be compared with the ranges that the
// five sets spell out by hand.
constexpr int kStockCount = int(sizeof(kStocks) / sizeof(kStocks[0]));
// The sets address this table by fixed first row and row count: 158 + 40 + 102 + 10 + 12 = 322.
// Adding or removing a row stops the build here as a reminder to adjust the count of its set and
// the first row of the sets after it. A row moved from one set's block to another leaves the total
// alone, so this check does not notice it.
static_assert(kStockCount == 322);

// Fields before the column positions, in order: kind, code, label width, label height, paper
// width, paper height, top, bottom, left and right margin, orientation, row spacing, units, column
// count. Stock 5160 has these 14 and then 3 positions, 17 fields in total. Positions therefore
// start at field 14, counting from 0.
constexpr int kFixedFields = 14;

// Holds the registered sets in the order they were registered, which is also the order the product
// box shows them in. The list points at the sets without owning them. Returning a reference lets
// the register and unregister functions change the same vector that the lookups read.
std::vector<const TppLabelSet *> &registry()
{
    // A local static is built on the first call, so a set can be registered from any start-up code
    // without depending on the order in which the globals of different source files are
    // initialised.
    static std::vector<const TppLabelSet *> list;
    return list;
}

// Reads one measurement. The field name is there for the message alone, so that a bad entry can be
// found in a long definition: the text "x" at index 3 gives: the label height "x" is not a number.
// The caller must have checked that aIndex lies within the list, because at() does not accept an
// index past the end.
float number(const QStringList &aItems, int aIndex, const char *aField)
{
    // The text is read in double precision and narrowed to float on return, the precision the
    // definition's measurements are handed on in. The starting zero is not returned for text that
    // fails to parse, since that path throws.
    double value = 0;
    if (!ppTextToNumber(aItems.at(aIndex), value))
        throw EppLabelDefinitionError(QStringLiteral("Label definition: the %1 \"%2\" is not a number.")
                                          .arg(QLatin1String(aField), aItems.at(aIndex)));
    // Table figures carry at most five decimals, such as 0.15625 or 11.69291, which a float holds
    // closely enough to print back within the seven digits used for column positions.
    return float(value);
}

// The counterpart of number() for the three fields that are codes or counts rather than
// measurements: orientation, units and column count. The result is not range-checked here; the
// caller tests units and column count itself, because their limits differ.
int integer(const QStringList &aItems, int aIndex, const char *aField)
{
    // As in number(), this zero does not stand in for a bad field: text that ppTextToInteger
    // refuses ends in the exception, so a faulty column count cannot pass for a stock without
    // columns.
    int value = 0;
    if (!ppTextToInteger(aItems.at(aIndex), value))
        throw EppLabelDefinitionError(QStringLiteral("Label definition: the %1 \"%2\" is not a whole number.")
                                          .arg(QLatin1String(aField), aItems.at(aIndex)));
    // Returned as a full int on purpose. The caller compares it with its limits before narrowing,
    // so an oversized value is still recognisable as such.
    return value;
}

} // namespace

// ---- sets

void TppLabelSet::checkIndex(int aIndex) const
{
    // Indexes are relative to the set, while the sets lie next to each other in one table. Without
    // this test, index 158 of the first laser set would quietly return row 158, the first
    // dot-matrix stock "4010", and a negative index in a later set would reach back into the one
    // before it. The exception is the type the dialog already catches for a stock it cannot show.
    if (aIndex < 0 || aIndex >= m_count)
        throw EppLabelDefinitionError(
            QStringLiteral("Label set \"%1\" has no label %2.").arg(GetName()).arg(aIndex));
}

// Turns the set's own index into a table row by adding the set's first row: index 4 of the A4 and
// A5 set is row 198 + 4 = 202, code "L7159". An index outside the set throws. The code can be
// asked for even when the stock has no definition, and the error text for unknown sizes depends on
// that.
QString TppLabelSet::GetCode(int aIndex) const
{
    checkIndex(aIndex);
    return QString::fromUtf8(kStocks[m_first + aIndex].code);
}

// An empty result means that the stock is in the catalogue but its sheet is not known; an index
// outside the set throws instead. Callers rely on this difference: ppGetLabelDescription falls
// back to code and kind on an empty text, and ppParseLabelDefinition refuses the stock.
QString TppLabelSet::GetDefinition(int aIndex) const
{
    checkIndex(aIndex);
    const char *definition = kStocks[m_first + aIndex].definition;
    // The null of the table becomes an empty string here, so callers test isEmpty() and do not
    // handle raw pointers.
    return definition ? QString::fromUtf8(definition) : QString();
}

// Reads the table's separate kind column, not the definition, so it also answers for stocks
// without measurements: "5364" gives "Rotary Card". It is empty when the table names no kind, and
// throws for an index outside the set.
QString TppLabelSet::GetKind(int aIndex) const
{
    checkIndex(aIndex);
    const char *kind = kStocks[m_first + aIndex].kind;
    // An empty string is what makes ppGetLabelDescription write its "size unknown" text in place
    // of a kind.
    return kind ? QString::fromUtf8(kind) : QString();
}

// Answers whether a stock can be applied without raising an exception. Unlike the getters above,
// it treats an index outside the set as simply not known, so it can be called with a list row of
// -1 when nothing is selected.
bool TppLabelSet::IsKnown(int aIndex) const
{
    // The two range tests must stay in front: they keep the table from being read with an index
    // that belongs to another set or lies outside the array.
    return aIndex >= 0 && aIndex < m_count && kStocks[m_first + aIndex].definition;
}

// Rows 0 to 157. The set is built on the first call and the same address is returned from then on.
// That matters because the registry recognises sets by address: a fresh object per call would be
// registered twice and could not be unregistered.
const TppLabelSet *TppAveryStdLaserJetLabels()
{
    // The last two numbers are the first table row and the number of rows, and have to match the
    // block in the table that carries this set's name. The dot-matrix set below bears the same
    // display name, so a name identifies a set only together with the printer kind.
    static const TppLabelSet set("TppAveryStdLaserJetLabels", "Avery Standard", false, 0, 158);
    return &set;
}

// Rows 158 to 197, starting where the 158 laser rows end. Its first stock, index 0, is therefore
// table row 158, "4010".
const TppLabelSet *TppAveryStdDotMatrixLabels()
{
    // The flag is true here and false in the set above, and it is what separates the two sets of
    // equal name when ppGetLabelSets and ppGetLabelNames filter by printer kind.
    static const TppLabelSet set("TppAveryStdDotMatrixLabels", "Avery Standard", true, 158, 40);
    return &set;
}

// Rows 198 to 299: 158 + 40 = 198 is the first row, and 198 + 102 = 300 is where the next set
// begins. The measurements are in inches as elsewhere in the table, so an A4 sheet appears as
// 8.26772 by 11.69291.
const TppLabelSet *TppAveryA4A5LaserJetLabels()
{
    static const TppLabelSet set("TppAveryA4A5LaserJetLabels", "Avery A4 and A5 sizes", false, 198, 102);
    return &set;
}

// Rows 300 to 309. Of these ten stocks the first has a definition; the other nine are listed but
// cannot be applied.
const TppLabelSet *TppAveryUKDotMatrixLabels()
{
    static const TppLabelSet set("TppAveryUKDotMatrixLabels", "Avery International (UK)", true, 300, 10);
    return &set;
}

// Rows 310 to 321, the end of the table: 310 + 12 = 322, the number the build check expects. As in
// the set before it, the first stock alone has a definition.
const TppLabelSet *TppAveryFranceDotMatrixLabels()
{
    static const TppLabelSet set("TppAveryFranceDotMatrixLabels", "Avery International (France)", true, 310, 12);
    return &set;
}

// ---- registry

void ppRegisterLabelSet(const TppLabelSet *aSet)
{
    // A null pointer is ignored, because the lookups call methods on the registered sets without
    // testing them. A set that is already present is ignored too, so registering twice does not
    // show its name twice in the product box. A new set goes to the end, which keeps the existing
    // order.
    auto &list = registry();
    if (aSet && std::find(list.begin(), list.end(), aSet) == list.end())
        list.push_back(aSet);
}

// Takes the set out of the lookups but does not destroy it, as the registry does not own it. A
// dialog that still holds the pointer in its product box can go on using it as long as the set
// itself exists.
void ppUnRegisterLabelSet(const TppLabelSet *aSet)
{
    auto &list = registry();
    // remove() shifts the remaining entries together in their old order and erase() cuts off the
    // rest. If the set was not registered, both iterators are the end and the list stays as it is.
    list.erase(std::remove(list.begin(), list.end(), aSet), list.end());
}

// Hands out the live list, not a copy. Registering or unregistering a set while walking through it
// can invalidate the caller's iterators, so copy the vector first if the loop may change the
// registry.
const std::vector<const TppLabelSet *> &ppLabelSetList() { return registry(); }

// Fills the list with the names of the sets for one printer kind, each with its set attached as
// the object. The dialog copies both into its product box and later gets the set back from the
// chosen entry. With the five sets of ppLabelDefInitialize, laser yields two names and dot matrix
// three.
void ppGetLabelSets(bool aDotMatrix, vcl::StringList *aList)
{
    // The list is replaced, not extended, so a caller can reuse one list for both printer kinds.
    aList->clear();
    // Going through the registry in order makes registration order the display order. The cast
    // drops const because the string list takes a plain object pointer; nothing here changes a
    // set, and the dialog turns the pointer back into a const one.
    for (const TppLabelSet *set : registry())
        if (set->IsDotMatrix() == aDotMatrix)
            aList->add(set->GetName(), const_cast<TppLabelSet *>(set));
}

// Lists the stocks of the set with this name and printer kind, one line per stock. The name may
// come straight from the editable product box, so text that matches no set is a normal case and
// leaves an empty list rather than an error.
void ppGetLabelNames(const QString &aSetName, bool aDotMatrix, vcl::StringList *aList)
{
    // Cleared before the search, so that an unknown name does not leave the stocks of the previous
    // set in the list.
    aList->clear();
    for (const TppLabelSet *set : registry()) {
        // Both conditions are needed, since a laser and a dot-matrix set share one name. Case is
        // ignored here just as in the dialog's own search for the chosen set; if the two differed,
        // the list could fill for a typed name while no set was found to take the stock from.
        if (set->IsDotMatrix() != aDotMatrix || set->GetName().compare(aSetName, Qt::CaseInsensitive) != 0)
            continue;
        // Line i of the list has to stay stock i of the set, because the dialog passes its current
        // row directly to ppParseLabelDefinition as the index. Stocks of unknown size are
        // therefore listed too, and sorting or filtering at this point would make the dialog show
        // and apply a different stock from the one clicked.
        for (int i = 0; i < set->GetCount(); ++i)
            aList->add(ppGetLabelDescription(set, i), const_cast<TppLabelSet *>(set));
        // The first matching set ends the search. Going on would append the stocks of a second set
        // of the same name and kind, whose rows no longer match indexes in the first.
        return;
    }
}

// Builds the text of one list line, code first: "5160 - Address" for a stock with a definition,
// "5361 - Identification Card" for one with a kind alone. Some codes contain " - " themselves, as
// in "2160 - Mini - Address", so the code cannot be recovered by splitting the line at that mark;
// use the row index instead. An index outside the set throws.
QString ppGetLabelDescription(const TppLabelSet *aSet, int aIndex)
{
    // The raw text is used rather than a parsed definition, so listing a set does not validate its
    // numbers. A definition with a faulty measurement still gets its line, and the error appears
    // when the stock is chosen.
    const QString definition = aSet->GetDefinition(aIndex);
    if (!definition.isEmpty()) {
        // The fields are stored kind first and code second, hence the reversed order on the next
        // line. value() gives an empty string for a field that does not exist, so a definition
        // that is too short shortens the line instead of failing.
        const QStringList items = definition.split(QLatin1Char(','));
        return items.value(1) + QStringLiteral(" - ") + items.value(0);
    }
    // A product whose sheet is not known keeps the same form; where no source even names its
    // kind, the list says that its size is unknown.
    const QString kind = aSet->GetKind(aIndex);
    // Two unknowns are kept apart here: a stock without a definition but with a kind shows the
    // kind, and one without either shows the "size unknown" text, for instance behind "5097 - ".
    return aSet->GetCode(aIndex) + QStringLiteral(" - ") + (kind.isEmpty() ? QStringLiteral("尺寸未知") : kind);
}

// ---- parsing and applying

TppLabelDefinition ppParseLabelDefinitionString(const QString &aDefinition, const TppLabelSet *aSet)
{
    // Turns definition text into numbers in three stages: first the number of fields, then the
    // fixed fields, then the column positions whose number the last fixed field gives. The order
    // matters, as each stage makes sure that the fields read by the next one exist. A failure at
    // any point throws EppLabelDefinitionError, and no half-filled definition reaches the caller.
    // The set is optional; without one, the name and printer kind keep their initial values.
    QStringList items = aDefinition.split(QLatin1Char(','));
    // One trailing comma is tolerated: it would otherwise count as an extra column position and
    // fail the length check below. Splitting an empty text also yields a single empty field, which
    // is dropped here, so the message then reports 0 fields.
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    // Everything up to index 13 is read below without a further check, so a shorter list has to be
    // turned away first.
    if (items.size() < kFixedFields)
        throw EppLabelDefinitionError(
            QStringLiteral("Label definition \"%1\" has %2 fields; at least %3 are needed.")
                .arg(aDefinition)
                .arg(items.size())
                .arg(kFixedFields));
    TppLabelDefinition d;
    if (aSet) {
        // These two come from the set because the definition text does not contain them.
        d.SetName = aSet->GetName();
        d.IsDotMatrix = aSet->IsDotMatrix();
    }
    // Kind and code are taken over as written, spaces included. The dialog shows the kind in its
    // "Type" field.
    d.Kind = items.at(0);
    d.Code = items.at(1);
    // Width precedes height, for the label as for the paper. Stock 5160 reads 2.625 by 1 on paper
    // of 8.5 by 11.
    d.LabelWidth = number(items, 2, "label width");
    d.LabelHeight = number(items, 3, "label height");
    d.PaperWidth = number(items, 4, "paper width");
    d.PaperHeight = number(items, 5, "paper height");
    // The margins are stored top, bottom, left, right, which is not the order in which they are
    // applied later. Swapping two of them here would go unnoticed for a symmetrical sheet and show
    // on one such as 5305, whose top margin is 0.8752 and bottom margin 0.1248.
    d.MarginTop = number(items, 6, "top margin");
    d.MarginBottom = number(items, 7, "bottom margin");
    d.MarginLeft = number(items, 8, "left margin");
    d.MarginRight = number(items, 9, "right margin");
    // Kept as an int until the next line, which reduces it to 0 or 1.
    const int orientation = integer(items, 10, "orientation");
    // Paper wider than it is high counts as landscape whatever the field says. Stock L7702 is
    // 11.6979 by 8.2708 with a 0 in this field and still becomes 1. For other paper the field
    // decides, and a value other than 0 counts as 1.
    d.Orientation = d.PaperWidth > d.PaperHeight ? 1 : uint8_t(orientation != 0);
    // The gap between one label and the next one down, not the distance from top to top. Stock
    // 5095 has a label height of 2.33333 and a spacing of 0.16667, so its rows repeat every 2.5.
    d.RowSpacing = number(items, 11, "row spacing");
    const int units = integer(items, 12, "units");
    // Tested on the int, before it is narrowed to one byte. Otherwise 257 would wrap around to 1
    // and pass as the units the table itself uses. The later cast to TppUnitType also relies on
    // the value being one within this range.
    if (units < utScreenPixels || units > utMMThousandths)
        throw EppLabelDefinitionError(QStringLiteral("Label definition: unknown units %1.").arg(units));
    d.Units = uint8_t(units);
    const int count = integer(items, 13, "column count");
    // Has to come before the positions are stored, because the count is the limit of the loop that
    // writes into ColumnPositions, which has room for ppMaxLabelColumns. Zero is allowed and
    // common: single-column stocks such as 5165 give 0 and no positions, while 5309 gives 1 and
    // one position.
    if (count < 0 || count > ppMaxLabelColumns)
        throw EppLabelDefinitionError(QStringLiteral("Label definition: %1 columns; at most %2 are possible.")
                                          .arg(count)
                                          .arg(ppMaxLabelColumns));
    // The count and the number of positions must agree exactly. Stock L7702 with 7 columns needs
    // 14 + 7 = 21 fields. Three columns followed by two positions make 16 fields instead of 17 and
    // are refused, as is one position too many; this also keeps the loop below within the list.
    if (items.size() != kFixedFields + count)
        throw EppLabelDefinitionError(
            QStringLiteral("Label definition \"%1\" gives %2 column positions for %3 columns.")
                .arg(aDefinition)
                .arg(items.size() - kFixedFields)
                .arg(count));
    d.ColumnCount = count;
    // Entries past the count are not filled in, so readers of ColumnPositions have to stop at
    // ColumnCount.
    for (int i = 0; i < count; ++i)
        d.ColumnPositions[size_t(i)] = number(items, kFixedFields + i, "column position");
    return d;
}

// Parses the stock at one index of a set. An index outside the set, a stock without measurements
// and a malformed text all end in the same exception type, so a caller such as the dialog needs a
// single handler for a stock it cannot show.
void ppParseLabelDefinition(const TppLabelSet *aSet, int aIndex, TppLabelDefinition &aDefinition)
{
    const QString definition = aSet->GetDefinition(aIndex);
    // Caught here, an unknown size gets a message that asks the user to pick another stock. Passed
    // on to the parser, the empty text would be reported as a definition with 0 fields. The code
    // is trimmed because some codes in the table end in a space.
    if (definition.isEmpty())
        throw EppLabelDefinitionError(QStringLiteral("标签 %1 (%2) 的尺寸未知, 请另选一种标签.")
                                          .arg(aSet->GetCode(aIndex).trimmed(), aSet->GetName()));
    // Assigned once parsing has succeeded. If it throws, the caller's definition still holds the
    // previous stock, which is why the dialog keeps a separate flag that tells whether its
    // definition belongs to the chosen entry.
    aDefinition = ppParseLabelDefinitionString(definition, aSet);
}

// Writes a stock into a report. The dialog calls it for its preview and the wizard for the user's
// report, so both get the same sheet. It changes page setup, detail band and columns and removes
// header and footer; other bands and groups are left for ApplyToReport to clear.
void ppApplyLabelDefinition(const TppLabelDefinition &aDefinition, TppCustomReport *aReport)
{
    // Must come first, because the measurements after it are plain numbers in the stock's units.
    // With the units set to inches, 8.5 is the width of a Letter sheet; in thousandths of a
    // millimetre, which the preview starts with, the same sheet is 215900.
    aReport->SetUnits(TppUnitType(aDefinition.Units));
    TppPrinterSetup *setup = aReport->PrinterSetup();
    // The parser has already made this flag agree with the paper: a stock wider than high arrives
    // here as landscape. Its width and height are then written as they stand, 11 by 8.5 for stock
    // 5309, and are not swapped.
    setup->setOrientation(aDefinition.Orientation ? poLandscape : poPortrait);
    setup->setPaperWidth(aDefinition.PaperWidth);
    setup->setPaperHeight(aDefinition.PaperHeight);
    // The margins and the label grid together make up the sheet. For stock 5160 the height is 0.5
    // + 10 rows of 1 + 0.5 = 11, so a changed margin moves the labels off their places or costs a
    // row.
    setup->setMarginLeft(aDefinition.MarginLeft);
    setup->setMarginTop(aDefinition.MarginTop);
    setup->setMarginBottom(aDefinition.MarginBottom);
    setup->setMarginRight(aDefinition.MarginRight);
    // The cast gives null for a report that is not a TppBandedReport, and the detail band is then
    // looked up through the general report class. If there is no band either way, height and
    // spacing are skipped and the rest of the stock is still applied.
    auto *banded = dynamic_cast<TppBandedReport *>(aReport);
    TppBand *detail = banded ? banded->GetDetailBand() : aReport->FindDetailBand();
    if (detail) {
        // One detail band prints one row of labels, so its height is the label height, and the gap
        // to the next row goes below it as the bottom offset. For 5095 that is 2.33333 + 0.16667 =
        // 2.5 per row; four rows with margins of 0.58333 and 0.41667 fill the 11 inches.
        detail->SetHeight(aDefinition.LabelHeight);
        detail->SetBottomOffset(aDefinition.RowSpacing);
    }
    // Set before the positions, because the code below asks the report for its column count to
    // decide how many of them to write.
    aReport->SetColumns(aDefinition.ColumnCount);
    // Positions go into the template: always written with '.', so a template saved under any
    // locale reads back.
    vcl::StringList *positions = aReport->ColumnPositions();
    // Drops the positions of an earlier stock. The preview report is used again for each choice,
    // so without this a two-column stock would be added behind the three positions of the one
    // before.
    positions->clear();
    // A single column needs no list of positions. Otherwise each entry is the left edge of a
    // column measured from the edge of the paper, margin included: 5160 gives 0.15625, 2.9375 and
    // 5.71875. The second limit in the loop keeps it to positions the definition really has,
    // should the report hold a larger column count.
    if (aReport->Columns() > 1)
        for (int i = 0; i < aReport->Columns() && i < aDefinition.ColumnCount; ++i)
            positions->add(ppFormatGeneral7(aDefinition.ColumnPositions[size_t(i)]));
    // The width is that of the label without the gap beside it. For 5160 it is 2.625 while the
    // columns start 2.78125 apart; the remaining 0.15625 is expressed by the positions alone.
    aReport->SetColumnWidth(aDefinition.LabelWidth);
    // The rows use up the page between the margins, so a header or footer would take room from
    // them and push the last row off the sheet. A band the report does not have comes back as null
    // and is skipped. Column headers and footers are not handled here.
    for (TppBandTypeNo type : {btHeader, btFooter})
        if (TppBand *band = aReport->GetBand(type, 0))
            band->free();
}

// ---- unit

void ppLabelDefInitialize()
{
    // The order of these calls is the order in the product box for each printer kind, and the
    // dialog falls back to the first entry when its preferred name is not there. Calling this
    // function a second time adds nothing, since sets already registered are skipped.
    ppRegisterLabelSet(TppAveryStdDotMatrixLabels());
    ppRegisterLabelSet(TppAveryStdLaserJetLabels());
    ppRegisterLabelSet(TppAveryA4A5LaserJetLabels());
    ppRegisterLabelSet(TppAveryUKDotMatrixLabels());
    ppRegisterLabelSet(TppAveryFranceDotMatrixLabels());
}

void ppLabelDefFinalize()
{
    // Undoes the registration in reverse. Sets are removed by address, so the order has no effect
    // on the result, and sets registered from elsewhere stay in the list. Calling it without a
    // prior ppLabelDefInitialize is harmless to the registry: there is simply nothing to remove.
    ppUnRegisterLabelSet(TppAveryFranceDotMatrixLabels());
    ppUnRegisterLabelSet(TppAveryUKDotMatrixLabels());
    ppUnRegisterLabelSet(TppAveryA4A5LaserJetLabels());
    ppUnRegisterLabelSet(TppAveryStdLaserJetLabels());
    ppUnRegisterLabelSet(TppAveryStdDotMatrixLabels());
}
