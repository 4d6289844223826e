// dialogs/ppLabelDef.cpp
#include "dialogs/ppLabelDef.h"

#include "core/ppBands.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "dialogs/ppDlgUtils.h"
#include "platform/vcl/StringList.h"

#include <algorithm>

namespace {

/// One product of the catalogue: its code and, when its measurements are known, its definition.
struct LabelStock
{
    const char *code;
    const char *definition;
};

// The stocks of all five sets, in catalogue order, every measurement in inches (A4 sheets too).
//
// The table between the markers is written by tools/label-stocks from the label templates of
// glabels-data (label stock facts: paper, label size, the grid's first label and pitch, by product
// code; "equiv" parts share a sheet): left and top margin are the first label's corner, the column
// lefts follow the pitch across, the row spacing is the pitch down less the label height, and the
// right and bottom margins are what the grid leaves of the paper (the bottom one lowered by a
// hair where rounding to thousandths of a millimetre would push the last row off the sheet).
//
// Eight rows are the product's own definitions and are kept as they are: 2160 - Mini, 5309, 5315,
// 4010, 4609, L7702, EAL04 and EXPE 120.74. The templates list none of these products, so they
// neither confirm nor contradict them. 5305 (tent cards) is in the templates, but its gap below
// the second card runs past the paper, which a row spacing cannot express; it stays unknown, as
// does every product the templates do not list (the dot-matrix forms among them). A product
// with nullptr keeps its place in the list and cannot be applied.
const LabelStock kStocks[] = {
    // BEGIN label-stocks table
    // TppAveryStdLaserJetLabels: 158
    {"2160 - Mini", "Address,2160 - Mini,2.63,1,4.5,5,0.5,0,0.81,0,0,0,1,0"},
    {"2162 - Mini", nullptr},
    {"2163 - Mini", nullptr},
    {"2180 - Mini", nullptr},
    {"2181 - Mini", nullptr},
    {"2186 - Mini", nullptr},
    {"2660 - Mini", nullptr},
    {"2662 - Mini", nullptr},
    {"2663 - Mini", nullptr},
    {"5066", "File Folder,5066,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"5095", "Name Badge,5095,3.375,2.33333,8.5,11,0.58333,0.41667,0.6875,0.6875,0,0.16667,1,2,0.6875,4.4375"},
    {"5096", "Diskette,5096,2.75,2.75,8.5,11,0.5,1.5,0.125,0.125,0,0.25,1,3,0.125,2.875,5.625"},
    {"5097", nullptr},
    {"5160", "Address,5160,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5161", "Address,5161,4,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5162", "Address,5162,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5163", "Shipping,5163,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"5164", "Shipping,5164,4,3.33333,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5165", "Full Sheet,5165,8.5,11,8.5,11,0,0,0,0,0,0,1,0"},
    {"5167", "Return Address,5167,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"5196", "Diskette,5196,2.75,2.75,8.5,11,0.5,1.5,0.125,0.125,0,0.25,1,3,0.125,2.875,5.625"},
    {"5197", "Address,5197,4,1.5,8.5,11,1,1,0.1875,0.1875,0,0,1,2,0.1875,4.3125"},
    {"5198", nullptr},
    {"5199-F", "F-Video Face,5199-F,3.05556,1.84722,8.5,11,0.84028,0.92361,1.11111,1.05556,0,0,1,2,1.11111,4.38889"},
    {"5199-S", "S-Video Spine,5199-S,5.75,0.66667,8.5,11,0.5,0.5,1.375,1.375,0,0,1,0"},
    {"5260", "Address,5260,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5261", "Address,5261,4,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5262", "Address,5262,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5263", "Shipping,5263,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"5264", "Shipping,5264,4,3.33333,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5266", "File Folder,5266,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"5267", "Return Address,5267,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"5305", nullptr},
    {"5309", "Tent Card,5309,10,2.5,11,8.5,1.63,3,0.5,0,1,0,1,1,0.5"},
    {"5315", "Note Card,5315,5,3.75,11,8.5,0.25,0,0.25,0,1,0.5,1,2,0.25,5.75"},
    {"5361", nullptr},
    {"5362", nullptr},
    {"5364", nullptr},
    {"5366", "File Folder,5366,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"5371", "Business Card,5371,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"5372", "Business Card,5372,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"5376", "Business Card,5376,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"5377", "Business Card,5377,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"5383", nullptr},
    {"5384", nullptr},
    {"5385", nullptr},
    {"5386", "Index Card,5386,5,3,8.5,11,1,1,1.75,1.75,0,0,1,0"},
    {"5388", "Index Card,5388,5,3,8.5,11,1,1,1.75,1.75,0,0,1,0"},
    {"5389", "Post Card,5389,6,4,8.5,11,1.25,0.75,1.25,1.25,0,0.5,1,0"},
    {"5395", "Name Badge,5395,3.375,2.33333,8.5,11,0.58333,0.41667,0.6875,0.6875,0,0.16667,1,2,0.6875,4.4375"},
    {"5660", nullptr},
    {"5661", nullptr},
    {"5662", nullptr},
    {"5663", "Address,5663,4.25,2,8.5,11,0.5,0.5,0,0,0,0,1,2,0,4.25"},
    {"5664", nullptr},
    {"5667", "Return Address,5667,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"5766", "File Folder,5766,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"5836-D", nullptr},
    {"5836-P", nullptr},
    {"5837-D", nullptr},
    {"5837-P", nullptr},
    {"5838-D", nullptr},
    {"5838-P", nullptr},
    {"5839", nullptr},
    {"5840", nullptr},
    {"5841", nullptr},
    {"5843", nullptr},
    {"5844", nullptr},
    {"5845-A", nullptr},
    {"5845-N", nullptr},
    {"5848-D", nullptr},
    {"5848-P", nullptr},
    {"5849-D", nullptr},
    {"5849-P", nullptr},
    {"5855-D", nullptr},
    {"5855-P", nullptr},
    {"5866", "File Folder,5866,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"5883", nullptr},
    {"5895", "Name Badge,5895,3.375,2.33333,8.5,11,0.58333,0.41667,0.6875,0.6875,0,0.16667,1,2,0.6875,4.4375"},
    {"5896", "Diskette,5896,2.75,2.75,8.5,11,0.5,1.5,0.125,0.125,0,0.25,1,3,0.125,2.875,5.625"},
    {"5897", nullptr},
    {"5920", "Address,5920,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5922", "Address,5922,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5923", "Shipping,5923,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"5927", "Return Address,5927,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"5930", nullptr},
    {"5932", nullptr},
    {"5960", "Address,5960,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5961", "Address,5961,4,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5962", "Address,5962,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"5963", "Shipping,5963,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"5966", "File Folder,5966,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"5970", "Address,5970,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5971", "Address,5971,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5972", "Address,5972,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5979", "Address,5979,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"5980", "Address,5980,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"6460", "Address,6460,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"6464", "Shipping,6464,4,3.33333,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"6466", "File Folder,6466,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"6490", "Diskette,6490,2.6875,2,8.5,11,0.5,0.5,0.125,0.125,0,0,1,3,0.125,2.90625,5.6875"},
    {"8160", "Address,8160,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"8161", "Address,8161,4,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"8162", "Address,8162,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"8163", "Shipping,8163,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"8164", "Shipping,8164,4,3.33333,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"8165", "Full Sheet,8165,8.5,11,8.5,11,0,0,0,0,0,0,1,0"},
    {"8166", "File Folder,8166,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"8167", "Return Address,8167,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"8196", "Diskette,8196,2.75,2.75,8.5,11,0.5,1.5,0.125,0.125,0,0.25,1,3,0.125,2.875,5.625"},
    {"8366", "File Folder,8366,3.4375,0.66667,8.5,11,0.5,0.5,0.53125,0.53125,0,0,1,2,0.53125,4.53125"},
    {"8371", "Business Card,8371,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"8372", "Business Card,8372,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"8376", "Business Card,8376,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"8377", "Business Card,8377,3.5,2,8.5,11,0.5,0.5,0.75,0.75,0,0,1,2,0.75,4.25"},
    {"8460", "Address,8460,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"8462", "Address,8462,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"8463", "Shipping,8463,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"8660", "Address,8660,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"8662", "Address,8662,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"8663", "Shipping,8663,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"8667", "Return Address,8667,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"8920", "Address,8920,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"8922", "Address,8922,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"8923", "Shipping,8923,4,2,8.5,11,0.5,0.5,0.1625,0.15,0,0,1,2,0.1625,4.35"},
    {"8927", "Return Address,8927,1.75,0.5,8.5,11,0.5,0.5,0.28125,0.28125,0,0,1,4,0.28125,2.34375,4.40625,6.46875"},
    {"8930", "Address,8930,2.625,1,8.5,11,0.5,0.5,0.15625,0.15625,0,0,1,3,0.15625,2.9375,5.71875"},
    {"8932", "Address,8932,4,1.33333,8.5,11,0.83333,0.83328,0.15625,0.15625,0,0,1,2,0.15625,4.34375"},
    {"12-294", nullptr},
    {"12-295", nullptr},
    {"12-296", nullptr},
    {"12-297", nullptr},
    {"Hidden Tab 3", nullptr},
    {"Hidden Tab 5", nullptr},
    {"Hidden Tab 8", nullptr},
    {"Hidden Tab 10", nullptr},
    {"Index Maker 3", nullptr},
    {"Index Maker 5", nullptr},
    {"Index Maker 8", nullptr},
    {"Protect-N Tab 8", nullptr},
    {"Ready Index 5", nullptr},
    {"Ready Index 8", nullptr},
    {"Ready Index 10", nullptr},
    {"Ready Index 12", nullptr},
    {"Ready Index 15", nullptr},
    {"Ready Index Spine 1\" ", nullptr},
    {"Ready Index Spine 1.5\" ", nullptr},
    {"Ready Index Spine 2\" ", nullptr},
    {"Ready Index Spine 3\" ", nullptr},
    {"Self Adhesive Tab 1\" ", nullptr},
    {"Self Adhesive Tab 1.5\" ", nullptr},
    {"Self Adhesive Tab 2\" ", nullptr},
    {"Title Frame Spine 1\" ", nullptr},
    {"Title Frame Spine 1.5\" ", nullptr},
    {"Work Saver 5", nullptr},
    {"Work Saver 8", nullptr},
    {"Work Saver Inserts One Third Cut", nullptr},
    {"Work Saver Inserts One Fifth Cut", nullptr},
    // TppAveryStdDotMatrixLabels: 40
    {"4010", "Address,4010,3.5,0.94,4.25,1,0,0,0.38,0,0,0.06,1,0"},
    {"4011", nullptr},
    {"4013", nullptr},
    {"4143", nullptr},
    {"4144", nullptr},
    {"4145", nullptr},
    {"4146", nullptr},
    {"4160", nullptr},
    {"4161", nullptr},
    {"4162", nullptr},
    {"4163", nullptr},
    {"4166", nullptr},
    {"4167", nullptr},
    {"4168", nullptr},
    {"4169", nullptr},
    {"4240", nullptr},
    {"4241", nullptr},
    {"4249", nullptr},
    {"4250", nullptr},
    {"4251", nullptr},
    {"4253", nullptr},
    {"4254", nullptr},
    {"4255", nullptr},
    {"4256", nullptr},
    {"4257", nullptr},
    {"4258", nullptr},
    {"4259", nullptr},
    {"4266", nullptr},
    {"4600", nullptr},
    {"4601", nullptr},
    {"4602", nullptr},
    {"4603", nullptr},
    {"4604", nullptr},
    {"4605", nullptr},
    {"4606", nullptr},
    {"4607", nullptr},
    {"4609", "Price Marking,4609,1.5,0.38,8.9,12,0,0,0.5,0,0,0.12,1,5,0.5,2.1,3.7,5.3,6.9"},
    {"4610", nullptr},
    {"4611", nullptr},
    {"4612", nullptr},
    // TppAveryA4A5LaserJetLabels: 102
    {"L2160", nullptr},
    {"L2162", nullptr},
    {"L2163", nullptr},
    {"L2186", nullptr},
    {"L7159", nullptr},
    {"L7160", "Address,L7160,2.51944,1.5,8.26772,11.69291,0.60972,0.58319,0.29444,0.25383,0,0,1,3,0.29444,2.89444,5.49444"},
    {"L7161", "Address,L7161,2.50278,1.84028,8.26772,11.69291,0.31944,0.3318,0.29167,0.28161,0,0,1,3,0.29167,2.8875,5.48333"},
    {"L7162", "Address,L7162,3.90139,1.33472,8.26772,11.69291,0.51111,0.50402,0.15694,0.17466,0,0,1,2,0.15694,4.19167"},
    {"L7163", "Address,L7163,3.90139,1.5,8.26772,11.69291,0.59722,0.59569,0.13194,0.17883,0,0,1,2,0.13194,4.1875"},
    {"L7164", "Address,L7164,2.5,2.83386,8.26772,11.69291,0.13889,0.21858,0.28944,0.28161,0,0,1,3,0.28944,2.88778,5.48611"},
    {"L7165", "Address,L7165,3.9,2.66654,8.26772,11.69291,0.51339,0.51336,0.18386,0.18229,0,0,1,2,0.18386,4.18543"},
    {"L7166", nullptr},
    {"L7167", nullptr},
    {"L7168", nullptr},
    {"L7169", "Shipping,L7169,3.90139,5.47222,8.26772,11.69291,0.27778,0.47068,0.19722,0.17327,0,0,1,2,0.19722,4.19306"},
    {"L7170", nullptr},
    {"L7171", nullptr},
    {"L7172", nullptr},
    {"L7173", nullptr},
    {"L7263", nullptr},
    {"L7410-5M_L - Index Maker Contents", nullptr},
    {"L7410-5M_C - Index Maker Labels", nullptr},
    {"L7410-6M_L - Index Maker Contents", nullptr},
    {"L7410-6M_C - Index Maker Labels", nullptr},
    {"L7410-10M_L - Index Maker Contents", nullptr},
    {"L7410-10M_C - Index Maker Labels", nullptr},
    {"L7410-12M_L - Index Maker Contents", nullptr},
    {"L7410-12M_C - Index Maker Labels", nullptr},
    {"L7411-5R - Ready Index", nullptr},
    {"L7411-6R - Ready Index", nullptr},
    {"L7411-10R - Ready Index", nullptr},
    {"L7411-12R - Ready Index", nullptr},
    {"L7417-5R - Ready Index", nullptr},
    {"L7417-6R - Ready Index", nullptr},
    {"L7413", nullptr},
    {"L7414", "Business Card,L7414,3.54306,2.04722,8.26772,11.69291,0.72833,0.72847,0.59042,0.59119,0,0,1,2,0.59042,4.13347"},
    {"L7415", nullptr},
    {"L7417", nullptr},
    {"L7418", nullptr},
    {"L7419", nullptr},
    {"L7421", nullptr},
    {"L7551", "Mini-Address,L7551,1.5,0.83458,8.26772,11.69291,0.42917,0.41416,0.185,0.18883,0,0,1,5,0.185,1.78347,3.38194,4.98042,6.57889"},
    {"L7552", nullptr},
    {"L7553", nullptr},
    {"L7560", nullptr},
    {"L7562", nullptr},
    {"L7563", nullptr},
    {"L7565", nullptr},
    {"L7651", "Mini-Address,L7651,1.5,0.83458,8.26772,11.69291,0.42917,0.41416,0.185,0.18883,0,0,1,5,0.185,1.78347,3.38194,4.98042,6.57889"},
    {"L7655", nullptr},
    {"L7656", nullptr},
    {"L7664", "Diskette,L7664,2.75591,2.83071,8.26772,11.69291,0.19685,0.15748,0.66929,0.72835,0,0.00394,1,2,0.66929,4.78346"},
    {"L7665", nullptr},
    {"L7666", nullptr},
    {"L7667", nullptr},
    {"L7671", nullptr},
    {"L7674", nullptr},
    {"L7680", nullptr},
    {"L7690", nullptr},
    {"L7701", nullptr},
    {"L7702 ", "Level Arch,L7702 ,1.54,7.56,11.6979,8.2708,0.35,0,0.5,0,0,0,1,7,0.5,2.04,3.58,5.12,6.66,8.2,9.74"},
    {"J8159", nullptr},
    {"J8160", "Address,J8160,2.51944,1.5,8.26772,11.69291,0.60972,0.58319,0.29444,0.25383,0,0,1,3,0.29444,2.89444,5.49444"},
    {"J8161", "Address,J8161,2.50278,1.84028,8.26772,11.69291,0.31944,0.3318,0.29167,0.28161,0,0,1,3,0.29167,2.8875,5.48333"},
    {"J8162", nullptr},
    {"J8163", nullptr},
    {"J8164", "Address,J8164,2.5,2.83386,8.26772,11.69291,0.13889,0.21858,0.28944,0.28161,0,0,1,3,0.28944,2.88778,5.48611"},
    {"J8165", "Address,J8165,3.9,2.66654,8.26772,11.69291,0.51339,0.51336,0.18386,0.18229,0,0,1,2,0.18386,4.18543"},
    {"J8166", nullptr},
    {"J8167", nullptr},
    {"J8168", nullptr},
    {"J8169", nullptr},
    {"J8171", nullptr},
    {"J8360", nullptr},
    {"J8362", nullptr},
    {"J8363", nullptr},
    {"J8365", nullptr},
    {"J8367", nullptr},
    {"J8368", nullptr},
    {"J8560", nullptr},
    {"J8562", nullptr},
    {"J8563", nullptr},
    {"J8565", nullptr},
    {"J8651", "Mini-Address,J8651,1.5,0.83458,8.26772,11.69291,0.42917,0.41416,0.185,0.18883,0,0,1,5,0.185,1.78347,3.38194,4.98042,6.57889"},
    {"J8655", nullptr},
    {"J8657", nullptr},
    {"J8666", "Diskette,J8666,2.75556,2.04167,8.26772,11.69291,0.73611,0.7484,0.91667,0.92883,0,0,1,2,0.91667,4.58333"},
    {"J8671", nullptr},
    {"J8674", nullptr},
    {"J8766", nullptr},
    {"L30063", nullptr},
    {"L30065", nullptr},
    {"L300DK", nullptr},
    {"L300SL", nullptr},
    {"L300VF", nullptr},
    {"L300VS", nullptr},
    {"J40063", nullptr},
    {"J40065", nullptr},
    {"J400DK", nullptr},
    {"J400SL", nullptr},
    {"J400VF", nullptr},
    {"J400VS", nullptr},
    // TppAveryUKDotMatrixLabels: 10
    {"EAL04", "Address,EAL04,3.5,1.44,4.48,1.55,0,0,0.49,0,0,0,1,0"},
    {"FAB03", nullptr},
    {"OML099", nullptr},
    {"OML101", nullptr},
    {"OML102", nullptr},
    {"OML103", nullptr},
    {"OML104", nullptr},
    {"OML105", nullptr},
    {"OML202", nullptr},
    {"OML203", nullptr},
    // TppAveryFranceDotMatrixLabels: 12
    {"EXPE 120.74", "Shipping,EXPE 120.74,4.73,2.91,5.51,3,0,0,0.39,0,0,0,1,0"},
    {"Tab1 85.108", nullptr},
    {"Tab1 89.23", nullptr},
    {"Tab1 89.36", nullptr},
    {"Tab1 102.36", nullptr},
    {"Tab1 107.23", nullptr},
    {"Tab1 107.36", nullptr},
    {"Tab1 107.49", nullptr},
    {"Tab1 125.74", nullptr},
    {"Tab2 89.23", nullptr},
    {"Tab2 89.36", nullptr},
    {"Tab2 107.23", nullptr},
    // END label-stocks table
};
constexpr int kStockCount = int(sizeof(kStocks) / sizeof(kStocks[0]));
static_assert(kStockCount == 322);

constexpr int kFixedFields = 14;

std::vector<const TppLabelSet *> &registry()
{
    static std::vector<const TppLabelSet *> list;
    return list;
}

float number(const QStringList &aItems, int aIndex, const char *aField)
{
    double value = 0;
    if (!ppTextToNumber(aItems.at(aIndex), value))
        throw EppLabelDefinitionError(QStringLiteral("Label definition: the %1 \"%2\" is not a number.")
                                          .arg(QLatin1String(aField), aItems.at(aIndex)));
    return float(value);
}

int integer(const QStringList &aItems, int aIndex, const char *aField)
{
    int value = 0;
    if (!ppTextToInteger(aItems.at(aIndex), value))
        throw EppLabelDefinitionError(QStringLiteral("Label definition: the %1 \"%2\" is not a whole number.")
                                          .arg(QLatin1String(aField), aItems.at(aIndex)));
    return value;
}

} // namespace

// ---- sets

void TppLabelSet::checkIndex(int aIndex) const
{
    if (aIndex < 0 || aIndex >= m_count)
        throw EppLabelDefinitionError(
            QStringLiteral("Label set \"%1\" has no label %2.").arg(GetName()).arg(aIndex));
}

QString TppLabelSet::GetCode(int aIndex) const
{
    checkIndex(aIndex);
    return QString::fromUtf8(kStocks[m_first + aIndex].code);
}

QString TppLabelSet::GetDefinition(int aIndex) const
{
    checkIndex(aIndex);
    const char *definition = kStocks[m_first + aIndex].definition;
    return definition ? QString::fromUtf8(definition) : QString();
}

bool TppLabelSet::IsKnown(int aIndex) const
{
    return aIndex >= 0 && aIndex < m_count && kStocks[m_first + aIndex].definition;
}

const TppLabelSet *TppAveryStdLaserJetLabels()
{
    static const TppLabelSet set("TppAveryStdLaserJetLabels", "Avery Standard", false, 0, 158);
    return &set;
}

const TppLabelSet *TppAveryStdDotMatrixLabels()
{
    static const TppLabelSet set("TppAveryStdDotMatrixLabels", "Avery Standard", true, 158, 40);
    return &set;
}

const TppLabelSet *TppAveryA4A5LaserJetLabels()
{
    static const TppLabelSet set("TppAveryA4A5LaserJetLabels", "Avery A4 and A5 sizes", false, 198, 102);
    return &set;
}

const TppLabelSet *TppAveryUKDotMatrixLabels()
{
    static const TppLabelSet set("TppAveryUKDotMatrixLabels", "Avery International (UK)", true, 300, 10);
    return &set;
}

const TppLabelSet *TppAveryFranceDotMatrixLabels()
{
    static const TppLabelSet set("TppAveryFranceDotMatrixLabels", "Avery International (France)", true, 310, 12);
    return &set;
}

// ---- registry

void ppRegisterLabelSet(const TppLabelSet *aSet)
{
    auto &list = registry();
    if (aSet && std::find(list.begin(), list.end(), aSet) == list.end())
        list.push_back(aSet);
}

void ppUnRegisterLabelSet(const TppLabelSet *aSet)
{
    auto &list = registry();
    list.erase(std::remove(list.begin(), list.end(), aSet), list.end());
}

const std::vector<const TppLabelSet *> &ppLabelSetList() { return registry(); }

void ppGetLabelSets(bool aDotMatrix, vcl::StringList *aList)
{
    aList->clear();
    for (const TppLabelSet *set : registry())
        if (set->IsDotMatrix() == aDotMatrix)
            aList->add(set->GetName(), const_cast<TppLabelSet *>(set));
}

void ppGetLabelNames(const QString &aSetName, bool aDotMatrix, vcl::StringList *aList)
{
    aList->clear();
    for (const TppLabelSet *set : registry()) {
        if (set->IsDotMatrix() != aDotMatrix || set->GetName().compare(aSetName, Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 0; i < set->GetCount(); ++i)
            aList->add(ppGetLabelDescription(set, i), const_cast<TppLabelSet *>(set));
        return;
    }
}

QString ppGetLabelDescription(const TppLabelSet *aSet, int aIndex)
{
    const QString definition = aSet->GetDefinition(aIndex);
    if (definition.isEmpty())
        return aSet->GetCode(aIndex);
    const QStringList items = definition.split(QLatin1Char(','));
    return items.value(1) + QStringLiteral(" - ") + items.value(0);
}

// ---- parsing and applying

TppLabelDefinition ppParseLabelDefinitionString(const QString &aDefinition, const TppLabelSet *aSet)
{
    QStringList items = aDefinition.split(QLatin1Char(','));
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    if (items.size() < kFixedFields)
        throw EppLabelDefinitionError(
            QStringLiteral("Label definition \"%1\" has %2 fields; at least %3 are needed.")
                .arg(aDefinition)
                .arg(items.size())
                .arg(kFixedFields));
    TppLabelDefinition d;
    if (aSet) {
        d.SetName = aSet->GetName();
        d.IsDotMatrix = aSet->IsDotMatrix();
    }
    d.Kind = items.at(0);
    d.Code = items.at(1);
    d.LabelWidth = number(items, 2, "label width");
    d.LabelHeight = number(items, 3, "label height");
    d.PaperWidth = number(items, 4, "paper width");
    d.PaperHeight = number(items, 5, "paper height");
    d.MarginTop = number(items, 6, "top margin");
    d.MarginBottom = number(items, 7, "bottom margin");
    d.MarginLeft = number(items, 8, "left margin");
    d.MarginRight = number(items, 9, "right margin");
    const int orientation = integer(items, 10, "orientation");
    d.Orientation = d.PaperWidth > d.PaperHeight ? 1 : uint8_t(orientation != 0);
    d.RowSpacing = number(items, 11, "row spacing");
    const int units = integer(items, 12, "units");
    if (units < utScreenPixels || units > utMMThousandths)
        throw EppLabelDefinitionError(QStringLiteral("Label definition: unknown units %1.").arg(units));
    d.Units = uint8_t(units);
    const int count = integer(items, 13, "column count");
    if (count < 0 || count > ppMaxLabelColumns)
        throw EppLabelDefinitionError(QStringLiteral("Label definition: %1 columns; at most %2 are possible.")
                                          .arg(count)
                                          .arg(ppMaxLabelColumns));
    if (items.size() != kFixedFields + count)
        throw EppLabelDefinitionError(
            QStringLiteral("Label definition \"%1\" gives %2 column positions for %3 columns.")
                .arg(aDefinition)
                .arg(items.size() - kFixedFields)
                .arg(count));
    d.ColumnCount = count;
    for (int i = 0; i < count; ++i)
        d.ColumnPositions[size_t(i)] = number(items, kFixedFields + i, "column position");
    return d;
}

void ppParseLabelDefinition(const TppLabelSet *aSet, int aIndex, TppLabelDefinition &aDefinition)
{
    const QString definition = aSet->GetDefinition(aIndex);
    if (definition.isEmpty())
        throw EppLabelDefinitionError(
            QStringLiteral("标签 %1 (%2) 的版面尺寸未知，请选择其他标签。")
                .arg(aSet->GetCode(aIndex).trimmed(), aSet->GetName()));
    aDefinition = ppParseLabelDefinitionString(definition, aSet);
}

void ppApplyLabelDefinition(const TppLabelDefinition &aDefinition, TppCustomReport *aReport)
{
    aReport->SetUnits(TppUnitType(aDefinition.Units));
    TppPrinterSetup *setup = aReport->PrinterSetup();
    setup->setOrientation(aDefinition.Orientation ? poLandscape : poPortrait);
    setup->setPaperWidth(aDefinition.PaperWidth);
    setup->setPaperHeight(aDefinition.PaperHeight);
    setup->setMarginLeft(aDefinition.MarginLeft);
    setup->setMarginTop(aDefinition.MarginTop);
    setup->setMarginBottom(aDefinition.MarginBottom);
    setup->setMarginRight(aDefinition.MarginRight);
    TppBand *detail = aReport->GetDetailBand();
    if (!detail)
        if (auto *banded = dynamic_cast<TppBandedReport *>(aReport))
            detail = banded->DetailBand();
    if (detail) {
        detail->SetHeight(aDefinition.LabelHeight);
        detail->SetBottomOffset(aDefinition.RowSpacing);
    }
    aReport->SetColumns(aDefinition.ColumnCount);
    // Positions go into the template: always written with '.', so a template saved under any
    // locale reads back.
    vcl::StringList *positions = aReport->ColumnPositions();
    positions->clear();
    if (aReport->Columns() > 1)
        for (int i = 0; i < aReport->Columns() && i < aDefinition.ColumnCount; ++i)
            positions->add(ppFormatGeneral7(aDefinition.ColumnPositions[size_t(i)]));
    aReport->SetColumnWidth(aDefinition.LabelWidth);
    for (TppBandTypeNo type : {btHeader, btFooter})
        if (TppBand *band = aReport->GetBand(type, 0))
            band->free();
}

// ---- unit

void ppLabelDefInitialize()
{
    ppRegisterLabelSet(TppAveryStdDotMatrixLabels());
    ppRegisterLabelSet(TppAveryStdLaserJetLabels());
    ppRegisterLabelSet(TppAveryA4A5LaserJetLabels());
    ppRegisterLabelSet(TppAveryUKDotMatrixLabels());
    ppRegisterLabelSet(TppAveryFranceDotMatrixLabels());
}

void ppLabelDefFinalize()
{
    ppUnRegisterLabelSet(TppAveryFranceDotMatrixLabels());
    ppUnRegisterLabelSet(TppAveryUKDotMatrixLabels());
    ppUnRegisterLabelSet(TppAveryA4A5LaserJetLabels());
    ppUnRegisterLabelSet(TppAveryStdLaserJetLabels());
    ppUnRegisterLabelSet(TppAveryStdDotMatrixLabels());
}
