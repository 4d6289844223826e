// tests/components/ppRTTI_DescriptorsTest.cpp
// What a script sees of the report classes through their descriptors: golden tables of every
// descriptor's own members (names, kinds, types, access, events, parameter lists, in order), the
// name lists, and reads, writes and calls on live report objects: a label's caption, a band's
// height, a pipeline's records, components created and assigned by name.
#include "components/ppCtrls_RTTI.h"
#include "core/ppRTTI_Core.h"
#include "core/ppRTTITable.h"
#include "components/ppBarCod.h"
#include "components/ppMemo.h"
#include "components/ppRegion.h"
#include "components/ppVar.h"
#include "platform/vcl/StringList.h"
#include "core/ppBandKinds.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "platform/vcl/TypInfo.h"
#include "tests/components/ComponentFixture.h"

#include <gtest/gtest.h>

using namespace comptest;

namespace {

QString kindText(TraDataKind k)
{
    static const char *const names[] = {"unsupported", "integer", "single", "double", "extended", "currency",
                                        "char", "string", "datetime", "date", "time", "boolean", "variant",
                                        "13", "class", "enum", "method"};
    return QString::fromLatin1(names[k]);
}

QString paramsText(const TraParamList *p)
{
    if (!p)
        return QString();
    QStringList parts;
    for (int i = 0; i < p->Count(); ++i) {
        const TraParamRecord r = p->GetParamRec(i);
        QString s = (r.IsConst ? QStringLiteral("const ") : QString()) + (r.IsVar ? QStringLiteral("var ") : QString()) +
                    r.Name + QLatin1Char(':') + kindText(r.DataKind);
        if (r.ClassType)
            s += QLatin1Char('/') + r.ClassType->name();
        if (!r.TypeName.isEmpty())
            s += QLatin1Char('/') + r.TypeName;
        parts << s;
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

/// One line per member: name, kind with class or type, r or rw, event number, array or
/// constructor marks and the parameters the record carries.
QString recordText(const TraPropertyRecord &r)
{
    QString s = r.Name + QLatin1Char(' ') + kindText(r.DataKind);
    if (r.ClassType)
        s += QLatin1Char('/') + r.ClassType->name();
    if (!r.TypeName.isEmpty())
        s += QLatin1Char('/') + r.TypeName;
    s += r.ReadOnly ? QStringLiteral(" r") : QStringLiteral(" rw");
    if (r.EventId >= 0)
        s += QStringLiteral(" event%1").arg(r.EventId);
    if (r.IsArray)
        s += QStringLiteral(" indexed");
    if (r.IsConstructor)
        s += QStringLiteral(" constructor");
    if (r.Published)
        s += QStringLiteral(" published");
    return s + paramsText(r.Params.get());
}

QStringList ownTable(const TraRTTI &d)
{
    QStringList lines;
    for (const TraMember &m : d.OwnMembers()->members) {
        if (m.undescribed)
            continue;
        TraPropertyRecord rec;
        EXPECT_TRUE(d.GetPropRec(d.RefClass(), m.name.toLower(), rec)) << m.name.toStdString();
        lines << recordText(rec);
    }
    return lines;
}

struct GoldenCase
{
    const char *name;
    const TraRTTI &(*descriptor)();
    const char *described;
    QStringList lines;
};
void PrintTo(const GoldenCase &c, std::ostream *os) { *os << c.name; }

template <class D>
const TraRTTI &descriptorOf()
{
    return D::instance();
}

class DescriptorGolden : public ::testing::TestWithParam<GoldenCase>
{
};

TEST_P(DescriptorGolden, OwnMembersAreDescribedInOrderWithTheirTypes)
{
    const GoldenCase &c = GetParam();
    const TraRTTI &d = c.descriptor();
    EXPECT_EQ(d.RefClass().name(), QString::fromLatin1(c.described));
    EXPECT_EQ(ownTable(d), c.lines);
    // The registry holds the descriptor under its class's name.
    EXPECT_EQ(ppFindRTTI(QString::fromLatin1(c.described).toUpper()), &d);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, DescriptorGolden,
    ::testing::Values(
        GoldenCase{"TraTppCommunicatorRTTI", &descriptorOf<TraTppCommunicatorRTTI>, "TppCommunicator",
                   {
                           "UserName string rw"}},
        GoldenCase{"TraTppRelativeRTTI", &descriptorOf<TraTppRelativeRTTI>, "TppRelative",
                   {
                           "AllChildCount integer r",
                           "ChildCount integer r",
                           "ChildType integer rw",
                           "FreeingChildren boolean r",
                           "Index integer r",
                           "OrderedChildren boolean r",
                           "Parent class/TppRelative rw",
                           "Position integer rw"}},
        GoldenCase{"TraTppCacheableRTTI", &descriptorOf<TraTppCacheableRTTI>, "TppCacheable",
                   {
                           "CacheCount integer r",
                           "CachePageCount integer r",
                           "CachePosition integer r",
                           "CacheRecordSize integer r",
                           "CacheStream class r"}},
        GoldenCase{"TraTppPrintableRTTI", &descriptorOf<TraTppPrintableRTTI>, "TppPrintable",
                   {
                           "OnDrawCommandClick method r event85(aDrawCommand:class/TObject)",
                           "OnDrawCommandCreate method r event84(aDrawCommand:class/TObject)",
                           "OnPrint method r event32",
                           "Alignment enum/TAlignment rw",
                           "AutoSize boolean rw",
                           "Caption string rw",
                           "DataField string rw",
                           "DataPipeline class/TppDataPipeline rw",
                           "DefaultPropEditType enum/TppPropEditType r",
                           "DefaultPropHint string r",
                           "DefaultPropName string r",
                           "Description string r",
                           "DesignControl class rw",
                           "DrawComponent boolean r",
                           "Font class/TFont rw",
                           "GenerationComplete boolean r",
                           "Height single rw",
                           "Left single rw",
                           "LookupPipeline boolean r",
                           "mmHeight integer r",
                           "mmLeft integer r",
                           "mmTop integer r",
                           "mmWidth integer r",
                           "OutOfSpace boolean r",
                           "OverFlow boolean r",
                           "ParentHeight boolean rw",
                           "ParentWidth boolean rw",
                           "ReprintOnOverFlow boolean rw",
                           "ResetOnCompute boolean r",
                           "SelectionObject class/TComponent r",
                           "ShiftWithParent boolean rw",
                           "SpaceUsed integer r",
                           "spHeight integer rw",
                           "spLeft integer rw",
                           "spTop integer rw",
                           "spWidth integer rw",
                           "StretchWithParent boolean rw",
                           "Text string rw",
                           "Top single rw",
                           "Units enum/TppUnitType rw",
                           "Visible boolean rw",
                           "Width single rw",
                           "WordWrap boolean rw",
                           "ZOrder integer r"}},
        GoldenCase{"TraTppComponentRTTI", &descriptorOf<TraTppComponentRTTI>, "TppComponent",
                   {
                           "Band class/TppBand rw",
                           "BandType enum/TppBandType r",
                           "GroupNo integer r",
                           "Index integer r",
                           "Parent class/TComponent r",
                           "ParentDataPipeline boolean rw",
                           "ParentIndex integer r",
                           "NextSibling class/TppComponent r",
                           "Region class/TppComponent rw",
                           "ResetGroup class/TppGroup r"}},
        GoldenCase{"TraTppStretchableRTTI", &descriptorOf<TraTppStretchableRTTI>, "TppStretchable",
                   {
                           "CurrentPosition integer r",
                           "KeepTogether boolean rw",
                           "KeptTogether boolean r",
                           "mmBottomOffset integer r",
                           "mmOverFlowOffset integer r",
                           "mmStopPosition integer r",
                           "PageBottom integer r",
                           "PartialAdjustment integer r",
                           "PartialGeneration boolean r",
                           "ShifterCount integer r",
                           "ShiftRelativeTo class/TppStretchable rw",
                           "Stretch boolean rw"}},
        GoldenCase{"TraTppBandRTTI", &descriptorOf<TraTppBandRTTI>, "TppBand",
                   {
                           "AfterGenerate method r event25",
                           "AfterPrint method r event23",
                           "BeforeGenerate method r event26",
                           "BeforePrint method r event24",
                           "Caption string rw",
                           "CaptionIndex integer r",
                           "DrawPage boolean r",
                           "Height single rw",
                           "Index integer r",
                           "mmBottomOffset integer rw",
                           "mmHeight integer rw",
                           "mmPrintPosition integer rw",
                           "mmTop integer rw",
                           "mmWidth integer rw",
                           "ObjectCount integer r",
                           "PrintHeight enum/TppPrintHeightType rw",
                           "Rank string r",
                           "Report class/TppCustomReport rw",
                           "Save boolean rw",
                           "SaveCount integer r",
                           "spHeight integer rw",
                           "spTop integer rw",
                           "spWidth integer rw",
                           "Units enum/TppUnitType rw",
                           "VariableCount integer r",
                           "Visible boolean rw",
                           "Objects method/TppComponent r indexed(Index:integer, Result:class/TppComponent)",
                           "Saves method/TppComponent r indexed(Index:integer, Result:class/TppComponent)",
                           "Variables method/TppComponent r indexed(Index:integer, Result:class/TppComponent)"}},
        GoldenCase{"TraTppProducerRTTI", &descriptorOf<TraTppProducerRTTI>, "TppProducer",
                   {
                           "AfterPrint method r event0",
                           "BeforePrint method r event1",
                           "OnCancel method r event2",
                           "OnCancelDialogClose method r event4",
                           "OnCancelDialogCreate method r event3",
                           "OnPreviewFormClose method r event6",
                           "OnPreviewFormCreate method r event5",
                           "OnPrintDialogClose method r event8",
                           "OnPrintDialogCreate method r event7",
                           "OnSaveText method r event9(var Text:string)",
                           "AllowPrintToArchive boolean rw",
                           "AllowPrintToFile boolean rw",
                           "ArchiveFileName string rw",
                           "CancelDialog class/TComponent r",
                           "Converted boolean r",
                           "ConvertedFromPre40 boolean r",
                           "CurrentPage integer r",
                           "DeviceType string rw",
                           "EnableProcessMessages boolean rw",
                           "FileDevice class/TppDevice r",
                           "Icon class rw",
                           "Language enum/TppLanguageType r",
                           "LanguageIndex integer r",
                           "ModalCancelDialog boolean rw",
                           "ModalPreview boolean rw",
                           "PreviewForm class/TComponent r",
                           "PrintDialog class/TComponent r",
                           "Printer class r",
                           "PrinterDevice class/TppDevice r",
                           "PrinterSetup class/TppPrinterSetup r",
                           "Printing boolean r",
                           "Producing boolean r",
                           "Publisher class/TppPublisher r",
                           "SavePrinterSetup boolean rw",
                           "ShowAutoSearchDialog boolean rw",
                           "ShowCancelDialog boolean rw",
                           "ShowPrintDialog boolean rw",
                           "TextFileName string rw",
                           "TextFileType enum/TppFileType rw",
                           "Version string r",
                           "VersionNo integer r",
                           "Cancel method r"}},
        GoldenCase{"TraTppCustomReportRTTI", &descriptorOf<TraTppCustomReportRTTI>, "TppCustomReport",
                   {
                           "OnEndColumn method r event15",
                           "OnEndFirstPass method r event16",
                           "OnEndPage method r event17",
                           "OnEndSecondPass method r event18",
                           "OnNoData method r event87(aDialog:class/TObject, var aShowDialog:boolean, aDrawCommand:class/TObject, var aAddDrawCommand:boolean)",
                           "OnStartColumn method r event19",
                           "OnStartFirstPass method r event20",
                           "OnStartPage method r event21",
                           "OnStartSecondPass method r event22",
                           "AbsolutePage integer r",
                           "AbsolutePageCount integer r",
                           "AbsolutePageNo integer r",
                           "AutoStop boolean rw",
                           "BandCount integer r",
                           "ColumnPositions class/TStringList rw",
                           "Columns integer rw",
                           "ColumnWidth single rw",
                           "CurrentColumn integer r",
                           "DataPipeline class/TppDataPipeline rw",
                           "DonePrinting boolean r",
                           "Engine class/TppCustomEngine r",
                           "FirstPass boolean r",
                           "GroupCount integer r",
                           "MainReport class/TppCustomReport r",
                           "mmColumnWidth integer r",
                           "Modified boolean rw",
                           "Page integer r",
                           "PageBandCount integer r",
                           "PageCount integer r",
                           "PageLimit integer rw",
                           "PageNo integer r",
                           "ParentReport class/TppCustomReport r",
                           "PassSetting enum/TppPassSettingType rw",
                           "PrintDateTime datetime r",
                           "PrintingAsSubReport boolean r",
                           "ReportBandCount integer r",
                           "ReportDesigner class r",
                           "SaveAsTemplate boolean rw",
                           "SecondPass boolean r",
                           "spColumnWidth integer r",
                           "Template class/TppReportTemplate rw",
                           "Units enum/TppUnitType rw",
                           "Bands method/TppBand r indexed(Index:integer, Result:class/TppBand)",
                           "Groups method/TppGroup r indexed(Index:integer, Result:class/TppGroup)",
                           "GetBand method/TppBand r(BandType:enum/TppBandType, GroupIndex:integer, Result:class/TppBand)",
                           "PageLimitReached method r",
                           "Stop method r"}},
        GoldenCase{"TraTppDataPipelineRTTI", &descriptorOf<TraTppDataPipelineRTTI>, "TppDataPipeline",
                   {
                           "OnClose method r event47",
                           "OnDataChange method r event41",
                           "OnFirst method r event42",
                           "OnGotoBookmark method r event40",
                           "OnLast method r event45",
                           "OnMasterRecordPositionChange method r event38",
                           "OnNext method r event43",
                           "OnOpen method r event46",
                           "OnPrior method r event44",
                           "OnRecordPositionChange method r event37",
                           "OnTraversal method r event39",
                           "Active boolean r",
                           "BOF boolean r",
                           "CurrentField class/TppField r",
                           "DataTraversed boolean r",
                           "DataView class/TComponent r",
                           "EOF boolean r",
                           "FieldCount integer r",
                           "FirstRecord boolean r",
                           "LastRecord boolean r",
                           "LinkCount integer r",
                           "MasterDataPipeline class/TppDataPipeline rw",
                           "NoRecords boolean r",
                           "SkipWhenNoRecords boolean rw",
                           "TraversalCount integer r",
                           "Visible boolean rw",
                           "FieldObjects method/TppField r indexed(FieldName:string, Result:class/TppField)",
                           "Fields method/TppField r indexed(Index:integer, Result:class/TppField)",
                           "FieldValues method r indexed(FieldName:string, Result:variant)",
                           "Links method/TppMasterFieldLink r indexed(Index:integer, Result:class/TppMasterFieldLink)",
                           "GetFieldValue method r(FieldName:string, Result:variant)"}},
        GoldenCase{"TraTppFieldRTTI", &descriptorOf<TraTppFieldRTTI>, "TppField",
                   {
                           "AsDouble double r",
                           "AsPicture class r",
                           "AsString string r",
                           "DataPipeline class/TppDataPipeline r",
                           "IsNull boolean r",
                           "Value variant r"}},
        GoldenCase{"TraTppCustomTextRTTI", &descriptorOf<TraTppCustomTextRTTI>, "TppCustomText",
                   {
                           "OnGetText method r event53(var Text:string)",
                           "AutoSize boolean r",
                           "CharWrap boolean rw",
                           "Color enum/TColor rw",
                           "Description string r",
                           "Save boolean rw",
                           "SaveLength integer rw",
                           "SaveOrder integer rw",
                           "Text string rw",
                           "Transparent boolean rw"}},
        GoldenCase{"TraTppDBTextRTTI", &descriptorOf<TraTppDBTextRTTI>, "TppDBText",
                   {
                           "AlreadyPrinted boolean r",
                           "BlankWhenZero boolean rw",
                           "FieldValue variant r",
                           "FirstPage integer r",
                           "PriorValue string r",
                           "PriorValueSame boolean r",
                           "ReprintOnSubsequent boolean rw",
                           "SuppressRepeatedValues boolean rw"}},
        GoldenCase{"TraTppBarCodeRTTI", &descriptorOf<TraTppBarCodeRTTI>, "TppBarCode",
                   {
                           "AddOnCode string rw",
                           "AutoEncode boolean rw",
                           "AutoSizeFont boolean rw",
                           "BarCodeType enum/TppBarCodeType rw",
                           "BarColor enum/TColor rw",
                           "BarWidth single rw",
                           "BearerBars boolean rw",
                           "CalcCheckDigit boolean rw",
                           "Data string rw",
                           "Orientation enum/TppBarCodeOrientation rw",
                           "PrintHumanReadable boolean rw",
                           "WideBarRatio single rw"}},
        GoldenCase{"TraTppCustomRichTextRTTI", &descriptorOf<TraTppCustomRichTextRTTI>, "TppCustomRichText",
                   {
                           "EndCharPos integer r",
                           "PlainText string r",
                           "RichText string rw",
                           "SelLength integer rw",
                           "SelStart integer rw",
                           "SelText string rw",
                           "StartCharPos integer r",
                           "FindText method r(const SearchStr:string, StartPos:integer, Length:integer, WholeWord:boolean, MatchCase:boolean, Result:integer)",
                           "LoadFromFile method r(aFileName:string)",
                           "LoadFromRTFStream method r(aStream:class)",
                           "SaveToFile method r(aFileName:string)",
                           "SaveToRTFStream method r(aStream:class)"}},
        GoldenCase{"TraTppDBRichTextRTTI", &descriptorOf<TraTppDBRichTextRTTI>, "TppDBRichText",
                   {
                           "AutoDisplay boolean rw"}},
        GoldenCase{"TraTppPrinterSetupRTTI", &descriptorOf<TraTppPrinterSetupRTTI>, "TppPrinterSetup",
                   {
                           "Active boolean r",
                           "BinName string rw",
                           "BinNames class r",
                           "Collation boolean rw",
                           "Copies integer rw",
                           "DocumentName string rw",
                           "Duplex enum/TppDuplexType rw",
                           "MarginBottom single rw",
                           "MarginLeft single rw",
                           "MarginRight single rw",
                           "MarginTop single rw",
                           "Orientation enum/TPrinterOrientation rw",
                           "PageDef class r",
                           "PaperHeight single rw",
                           "PaperName string rw",
                           "PaperNames class r",
                           "PaperWidth single rw",
                           "PrintableHeight single r",
                           "PrintableWidth single r",
                           "PrinterDescription string r",
                           "PrinterInfo class r",
                           "PrinterName string rw",
                           "PrinterNames class r",
                           "Units enum/TppUnitType rw"}},
        GoldenCase{"TraTppCustomBandRTTI", &descriptorOf<TraTppCustomBandRTTI>, "TppCustomBand",
                   {
                           "AllObjectsPrinted boolean r",
                           "Count integer r",
                           "CumulativeCurrentPosition integer r",
                           "CurrentObject class/TppComponent r",
                           "CurrentPosition integer r",
                           "Generating boolean r",
                           "GenerationComplete boolean r",
                           "MaxStretchable class/TppStretchable r",
                           "OutOfSpace boolean r",
                           "OverFlow boolean r",
                           "PageBottom integer r",
                           "PartialAdjustment integer r",
                           "PartialGeneration boolean r",
                           "PrintingSection boolean r",
                           "PrintPositionBreak boolean r",
                           "SpaceUsed integer r",
                           "StartingPosition integer r"}},
        GoldenCase{"TraTppPageBandRTTI", &descriptorOf<TraTppPageBandRTTI>, "TppPageBand",
                   {
                           "PrintHeight enum/TppPrintHeightType r"}},
        GoldenCase{"TraTppFooterBandRTTI", &descriptorOf<TraTppFooterBandRTTI>, "TppFooterBand",
                   {
                           "PrintHeight enum/TppPrintHeightType r"}},
        GoldenCase{"TraTppReportBandRTTI", &descriptorOf<TraTppReportBandRTTI>, "TppReportBand",
                   {
                           "NewPage boolean rw"}},
        GoldenCase{"TraTppDetailBandRTTI", &descriptorOf<TraTppDetailBandRTTI>, "TppDetailBand",
                   {
                           "BandsPerRecord integer rw",
                           "BandsPerRecordCount integer r",
                           "DataPipeline class/TppDataPipeline rw",
                           "PrintCount integer rw"}},
        GoldenCase{"TraTppColumnFooterBandRTTI", &descriptorOf<TraTppColumnFooterBandRTTI>, "TppColumnFooterBand",
                   {
                           "PrintHeight enum/TppPrintHeightType r"}},
        GoldenCase{"TraTppGroupBandRTTI", &descriptorOf<TraTppGroupBandRTTI>, "TppGroupBand",
                   {
                           "Description string r",
                           "Generation boolean r",
                           "Group class/TppGroup rw",
                           "SaveGeneration boolean r"}},
        GoldenCase{"TraTppGroupHeaderBandRTTI", &descriptorOf<TraTppGroupHeaderBandRTTI>, "TppGroupHeaderBand",
                   {
                           "AlreadyPageBreak boolean r"}},
        GoldenCase{"TraTppGroupRTTI", &descriptorOf<TraTppGroupRTTI>, "TppGroup",
                   {
                           "AfterGroupBreak method r event27",
                           "BeforeFooter method r event30",
                           "BeforeGroupBreak method r event28",
                           "BeforeHeader method r event29",
                           "OnGetBreakValue method r event31(var BreakValue:string)",
                           "BreakComponent class/TppComponent rw",
                           "Breaking boolean r",
                           "BreakName string rw",
                           "BreakNo integer r",
                           "BreakType enum rw",
                           "BreakValue string r",
                           "CurrentValue string r",
                           "DataPipeline class/TppDataPipeline rw",
                           "Description string r",
                           "FirstColumn integer r",
                           "FirstPage boolean r",
                           "FirstPageNo integer r",
                           "FooterBand class/TppBand r",
                           "GroupNo integer r",
                           "HeaderBand class/TppBand r",
                           "HeaderForOrphanedFooter boolean rw",
                           "Index integer r",
                           "KeepTogether boolean rw",
                           "KeptTogether boolean r",
                           "LastPageNo integer r",
                           "mmNewColumnThreshold integer r",
                           "mmNewPageThreshold integer r",
                           "NewColumn boolean r",
                           "NewColumnThreshold single rw",
                           "NewPage boolean rw",
                           "NewPageThreshold single rw",
                           "PageCount integer r",
                           "PageNo integer r",
                           "Position integer r",
                           "PriorValue string r",
                           "Report class/TppCustomReport rw",
                           "ReprintOnSubsequentColumn boolean rw",
                           "ReprintOnSubsequentPage boolean rw",
                           "ResetPageNo boolean rw",
                           "Units enum/TppUnitType rw"}},
        GoldenCase{"TraTppBandedReportRTTI", &descriptorOf<TraTppBandedReportRTTI>, "TppBandedReport",
                   {
                           "ColumnFooter class/TppColumnFooterBand r",
                           "ColumnFooterBand class/TppColumnFooterBand r",
                           "ColumnHeader class/TppColumnHeaderBand r",
                           "ColumnHeaderBand class/TppColumnHeaderBand r",
                           "Detail class/TppDetailBand r",
                           "DetailBand class/TppDetailBand r",
                           "Footer class/TppFooterBand r",
                           "FooterBand class/TppFooterBand r",
                           "Header class/TppHeaderBand r",
                           "HeaderBand class/TppHeaderBand r",
                           "Summary class/TppSummaryBand r",
                           "SummaryBand class/TppSummaryBand r",
                           "Title class/TppTitleBand r",
                           "TitleBand class/TppTitleBand r",
                           "GroupFooter method/TppGroupFooterBand r indexed(Index:integer, Result:class/TppGroupFooterBand)",
                           "GroupFooterBand method/TppGroupFooterBand r indexed(Index:integer, Result:class/TppGroupFooterBand)",
                           "GroupHeader method/TppGroupHeaderBand r indexed(Index:integer, Result:class/TppGroupHeaderBand)",
                           "GroupHeaderBand method/TppGroupHeaderBand r indexed(Index:integer, Result:class/TppGroupHeaderBand)"}},
        GoldenCase{"TraTppReportRTTI", &descriptorOf<TraTppReportRTTI>, "TppReport",
                   {
                           "AfterAutoSearchDialogCreate method r event10",
                           "BeforeAutoSearchDialogCreate method r event72",
                           "OnAutoSearchDialogClose method r event11",
                           "OnGetAutoSearchValues method r event12",
                           "AutoSearchDescription string r",
                           "AutoSearchDialog class/TComponent r",
                           "AutoSearchFieldCount integer r",
                           "CacheManager class/TppCacheManager r",
                           "CachePages boolean rw",
                           "AutoSearchFields method/TppAutoSearchField r indexed(Index:integer, Result:class/TppAutoSearchField)",
                           "AutoSearchCriteriaByName method/TppAutoSearchField r(const aDataPipelineName:string, const aFieldName:string, Result:class/TppAutoSearchField)",
                           "CreateAutoSearchCriteria method/TppAutoSearchField r(const aDataPipelineName:string, const aFieldName:string, aOperator:enum/TppSearchOperatorType, const aExpression:string, aMandatory:boolean, Result:class/TppAutoSearchField)",
                           "GetAutoSearchDescriptionLines method r(aLines:class/TStringList)"}},
        GoldenCase{"TraTppDBPipelineRTTI", &descriptorOf<TraTppDBPipelineRTTI>, "TppDBPipeline",
                   {
                           "AutoCreateFields boolean rw",
                           "CloseDataSource boolean rw",
                           "DataSource class/TDataSource rw",
                           "MoveBy integer rw",
                           "OpenDataSource boolean rw",
                           "RangeBegin enum/TppRangeBeginType rw",
                           "RangeEnd enum/TppRangeEndType rw",
                           "RangeEndCount integer rw",
                           "RefreshAfterPost boolean rw"}},
        GoldenCase{"TraTppAutoSearchFieldRTTI", &descriptorOf<TraTppAutoSearchFieldRTTI>, "TppAutoSearchField",
                   {
                           "Value variant r",
                           "ValueCount integer r",
                           "Values method r indexed(Index:integer, Result:variant)",
                           "DisableCriteria method r"}},
        GoldenCase{"TraTppTemplateDBSettingsRTTI", &descriptorOf<TraTppTemplateDBSettingsRTTI>, "TppTemplateDBSettings",
                   {
                           "DataPipeline class/TppDataPipeline rw",
                           "Name string rw",
                           "NameField string rw",
                           "TemplateField string rw"}},
        GoldenCase{"TraTppCustomTemplateRTTI", &descriptorOf<TraTppCustomTemplateRTTI>, "TppCustomTemplate",
                   {
                           "DatabaseSettings class/TppTemplateDBSettings r",
                           "Description string r",
                           "FileName string rw",
                           "Format enum/TppFormatType rw",
                           "Offset integer rw",
                           "Owner class/TComponent r",
                           "SaveTo enum/TppSaveToType rw"}},
        GoldenCase{"TraTppTemplateRTTI", &descriptorOf<TraTppTemplateRTTI>, "TppTemplate",
                   {
                           "FileExtension string rw",
                           "FileFilter string rw",
                           "ReadOnly boolean r",
                           "Root class/TComponent r",
                           "LoadFromDatabase method r",
                           "LoadFromFile method r",
                           "New method r",
                           "SaveToDatabase method r",
                           "SaveToFile method r"}},
        GoldenCase{"TraTppReportTemplateRTTI", &descriptorOf<TraTppReportTemplateRTTI>, "TppReportTemplate",
                   {
                           "Report class/TComponent r"}},
        GoldenCase{"TraTppDrawCommandRTTI", &descriptorOf<TraTppDrawCommandRTTI>, "TppDrawCommand",
                   {
                           "Clickable boolean r",
                           "Page class/TppPage rw",
                           "RedrawPage boolean r"}},
        GoldenCase{"TraTppPageRTTI", &descriptorOf<TraTppPageRTTI>, "TppPage",
                   {
                           "RemoveDrawCommand method r(aDrawCommand:class/TObject)"}},
        GoldenCase{"TraTppCustomImageRTTI", &descriptorOf<TraTppCustomImageRTTI>, "TppCustomImage",
                   {
                           "Center boolean rw",
                           "DirectDraw boolean rw",
                           "MaintainAspectRatio boolean rw",
                           "Stretch boolean rw",
                           "Transparent boolean rw"}},
        GoldenCase{"TraTppDBImageRTTI", &descriptorOf<TraTppDBImageRTTI>, "TppDBImage",
                   {
                           "OnGetPicture method r event69(aPicture:class/TPicture)"}},
        GoldenCase{"TraTppCustomGraphicRTTI", &descriptorOf<TraTppCustomGraphicRTTI>, "TppCustomGraphic",
                   {
                           "Brush class/TBrush rw",
                           "Pen class/TPen rw"}},
        GoldenCase{"TraTppLineRTTI", &descriptorOf<TraTppLineRTTI>, "TppLine",
                   {
                           "Position enum/TppLinePositionType rw",
                           "Style enum/TppLineStyleType rw"}},
        GoldenCase{"TraTppShapeRTTI", &descriptorOf<TraTppShapeRTTI>, "TppShape",
                   {
                           "Shape enum/TShapeType rw"}},
        GoldenCase{"TraTppDBCalcRTTI", &descriptorOf<TraTppDBCalcRTTI>, "TppDBCalc",
                   {
                           "Clear method r",
                           "GetLookAheadKey method r",
                           "GetLookAheadValue method r",
                           "DBCalcType enum/TppDBCalcType rw",
                           "Divisor double rw",
                           "Value variant r",
                           "OnCalc method r event33"}},
        GoldenCase{"TraTppVariableRTTI", &descriptorOf<TraTppVariableRTTI>, "TppVariable",
                   {
                           "OnCalc method r event33(var Value:variant)",
                           "OnReset method r event34(var Value:variant)",
                           "AsBoolean boolean rw",
                           "AsChar char rw",
                           "AsCurrency currency rw",
                           "AsDateTime datetime rw",
                           "AsDate date rw",
                           "AsDouble double rw",
                           "AsExtended extended rw",
                           "AsInteger integer rw",
                           "AsSingle single rw",
                           "AsString string rw",
                           "AsTime time rw",
                           "CalcComponent class/TppCommunicator rw",
                           "CalcOrder integer rw",
                           "CalcType enum/TppVarEventType rw",
                           "DataType enum/TppDataType rw",
                           "ResetComponent class/TppCommunicator rw",
                           "ResetType enum/TppVarEventType rw",
                           "Value variant rw"}},
        GoldenCase{"TraTppSystemVariableRTTI", &descriptorOf<TraTppSystemVariableRTTI>, "TppSystemVariable",
                   {
                           "VarType enum/TppVarType r"}},
        GoldenCase{"TraTppCustomRegionRTTI", &descriptorOf<TraTppCustomRegionRTTI>, "TppCustomRegion",
                   {
                           "Brush class/TBrush rw",
                           "ObjectCount integer r",
                           "Objects method/TppComponent r indexed(Index:integer, Result:class/TppComponent)",
                           "MaxStretchable class/TppStretchable r",
                           "ParentWidth boolean rw",
                           "Pen class/TPen rw"}},
        GoldenCase{"TraTppCustomMemoRTTI", &descriptorOf<TraTppCustomMemoRTTI>, "TppCustomMemo",
                   {
                           "CharWrap boolean rw",
                           "Color enum/TColor rw",
                           "Leading single rw",
                           "Lines class/TStringList rw",
                           "MemoStream class r",
                           "mmLeading integer r",
                           "PrintLines class/TStringList r",
                           "spLeading integer r",
                           "TabStopPositions class/TStringList rw"}},
        GoldenCase{"TraTppDBMemoRTTI", &descriptorOf<TraTppDBMemoRTTI>, "TppDBMemo",
                   {
                           "OnGetMemo method r event86(Lines:class/TStringList)",
                           "AutoDisplay boolean rw"}},
        GoldenCase{"TraTppSubReportRTTI", &descriptorOf<TraTppSubReportRTTI>, "TppSubReport",
                   {
                           "Count integer r",
                           "CreateReport method r(MasterReport:class/TppReport)",
                           "CurrentExpansionKey string r",
                           "CurrentReportKey string r",
                           "DrillDownComponent class/TppComponent rw",
                           "DrillDownExpanded boolean r",
                           "ExpandAll boolean rw",
                           "Expansions method r indexed(Index:integer, Result:string)",
                           "ExpansionCount integer r",
                           "NewPrintJob boolean rw",
                           "ParentPrinterSetup boolean rw",
                           "PrintBehavior enum/TppPrintBehaviorType rw",
                           "Report class/TppCustomReport r",
                           "ResetPageNo boolean rw",
                           "TraverseAllData boolean rw"}}),
    [](const ::testing::TestParamInfo<GoldenCase> &i) { return std::string(i.param.name); });

// ---- name lists -------------------------------------------------------------------------------

QStringList tail(const QStringList &aList, int aCount) { return aList.mid(aList.size() - aCount); }

TEST(DescriptorLists, ParentsNamesComeFirstThenEachLevelsAdditions)
{
    QStringList relative;
    TraTppRelativeRTTI::instance().GetPropList(TppRelative::staticClassInfo(), relative);
    EXPECT_EQ(tail(relative, 5), QStringList({"ClassName", "Create", "Free", "Assign", "Owner"}));
    // Described names that are not listed stay out.
    EXPECT_FALSE(relative.contains("ChildCount"));

    QStringList header;
    TraTppGroupHeaderBandRTTI::instance().GetPropList(TppGroupHeaderBand::staticClassInfo(), header);
    EXPECT_EQ(tail(header, 9), QStringList({"Objects", "ObjectCount", "Report", "Variables", "VariableCount", "Count",
                                            "OverFlow", "Group", "AlreadyPageBreak"}));
    // Published properties come first, events and sets never.
    EXPECT_TRUE(header.contains("Name"));
    EXPECT_FALSE(header.contains("BeforePrint"));
}

TEST(DescriptorLists, EventListsTakePublishedEventsLessTheRemovedOnes)
{
    QStringList events;
    TraTppReportRTTI::instance().GetEventList(TppReport::staticClassInfo(), events);
    EXPECT_FALSE(events.isEmpty());
    EXPECT_FALSE(events.contains("OnPrintingComplete", Qt::CaseInsensitive));
    EXPECT_TRUE(events.contains("BeforePrint"));
}

TEST(DescriptorLists, UnknownNamesAreAnsweredWithoutRaising)
{
    TraPropertyRecord rec;
    EXPECT_FALSE(TraTppReportRTTI::instance().GetPropRec(TppReport::staticClassInfo(), "NoSuchThing", rec));
    EXPECT_EQ(TraTppReportRTTI::instance().GetParams("NoSuchThing"), nullptr);
    // A printer setup's descriptor stands on the root descriptor: no Assign there.
    EXPECT_FALSE(TraTppPrinterSetupRTTI::instance().GetPropRec(TppPrinterSetup::staticClassInfo(), "Assign", rec));
    // Stop is a method without parameters: no list, no event.
    ASSERT_TRUE(TraTppReportRTTI::instance().GetPropRec(TppReport::staticClassInfo(), "stop", rec));
    EXPECT_EQ(rec.DataKind, dkMethod);
    EXPECT_TRUE(rec.ReadOnly);
    EXPECT_EQ(rec.Params, nullptr);
    EXPECT_EQ(rec.EventId, -1);
}

TEST(DescriptorLists, PublishedPropertiesAreDescribedFromTheClass)
{
    TraPropertyRecord rec;
    const TraRTTI &text = TraTppCustomTextRTTI::instance();
    ASSERT_TRUE(text.GetPropRec(TppLabel::staticClassInfo(), "textalignment", rec));
    EXPECT_TRUE(rec.Published);
    EXPECT_EQ(rec.DataKind, dkEnum);
    EXPECT_EQ(rec.Name, "TextAlignment");
    EXPECT_FALSE(rec.TypeName.isEmpty());
    // A published event that no descriptor names is described with no supported kind.
    ASSERT_TRUE(text.GetPropRec(TppLabel::staticClassInfo(), "OnPrint", rec));
    EXPECT_EQ(rec.EventId, 32); // the printable's descriptor names it
    ASSERT_TRUE(TraTppReportRTTI::instance().GetPropRec(TppReport::staticClassInfo(), "OnPrintingComplete", rec));
    EXPECT_TRUE(rec.Published);
    EXPECT_EQ(rec.DataKind, dkUnsupported);
}

TEST(DescriptorLists, EveryDescriptorIsInTheRegistryOnceAfterStartUp)
{
    QStringList names;
    for (const TraRTTIEntry &e : ppGetRTTIList())
        names << e.ClassName;
    for (const char *name : {"TObject", "TComponent", "TppCommunicator", "TppRelative", "TppCacheable", "TppPrintable",
                             "TppComponent", "TppStretchable", "TppBand", "TppCustomBand", "TppGroup", "TppProducer",
                             "TppCustomReport", "TppBandedReport", "TppReport", "TppDataPipeline", "TppDBPipeline",
                             "TppField", "TppAutoSearchField", "TppPrinterSetup", "TppDrawCommand", "TppDrawText",
                             "TppPage", "TppCustomText", "TppDBText", "TppBarCode", "TppCustomRichText",
                             "TppDBRichText", "TppCustomImage", "TppDBImage", "TppCustomGraphic", "TppLine",
                             "TppShape", "TppDBCalc", "TppVariable", "TppSystemVariable", "TppCustomRegion",
                             "TppCustomMemo", "TppDBMemo", "TppSubReport"})
        EXPECT_EQ(names.count(QString::fromLatin1(name)), 1) << name;
    // Classes without a descriptor of their own are answered by their nearest ancestor's.
    EXPECT_EQ(&ppGetRTTI(TppLabel::staticClassInfo()), &TraTppCustomTextRTTI::instance());
    EXPECT_EQ(&ppGetRTTI(TppDBBarCode::staticClassInfo()), &TraTppComponentRTTI::instance());
}

// ---- live objects -----------------------------------------------------------------------------

/// Calls aName on aObject through its descriptor with the parameters GetParams builds, the
/// arguments and the result in the given variables.
class Script : public ReportFixture
{
protected:
    static const TraRTTI &rtti(vcl::Object *aObject) { return ppGetRTTI(aObject->classInfo()); }
    static QVariant get(vcl::Object *aObject, const QString &aName)
    {
        QVariant v;
        EXPECT_TRUE(rtti(aObject).GetPropValue(aObject, aName, v)) << aName.toStdString();
        return v;
    }
    static bool set(vcl::Object *aObject, const QString &aName, const QVariant &aValue)
    {
        return rtti(aObject).SetPropValue(aObject, aName, aValue);
    }
    /// An indexed property or one-argument method answering an object.
    template <class Arg>
    static vcl::Object *element(vcl::Object *aObject, const QString &aName, Arg aArg)
    {
        std::unique_ptr<TraParamList> p = rtti(aObject).GetParams(aName);
        EXPECT_TRUE(p);
        vcl::Object *result = nullptr;
        p->SetParamData(0, &aArg);
        p->SetParamData(1, &result);
        EXPECT_TRUE(rtti(aObject).CallMethod(aObject, aName, p.get(), true));
        return result;
    }
    static QVariant value(vcl::Object *aObject, const QString &aName, QString aFieldName)
    {
        std::unique_ptr<TraParamList> p = rtti(aObject).GetParams(aName);
        QVariant result;
        p->SetParamData(0, &aFieldName);
        p->SetParamData(1, &result);
        EXPECT_TRUE(rtti(aObject).CallMethod(aObject, aName, p.get(), true));
        return result;
    }
};

TEST_F(Script, ALabelsCaptionIsReadAndWrittenThroughItsSetter)
{
    auto *label = add<TppLabel>("ppLabel1");
    EXPECT_TRUE(set(label, "caption", QStringLiteral("Total")));
    EXPECT_EQ(label->GetCaption(), "Total");
    EXPECT_EQ(get(label, "Caption").toString(), "Total");
    EXPECT_EQ(rtti(label).GetPropText(label, "Caption"), "Total");
    EXPECT_EQ(rtti(label).GetPropText(label, "Visible"), "True");
    EXPECT_TRUE(set(label, "UserName", QStringLiteral("TotalLabel")));
    EXPECT_EQ(label->GetUserName(), "TotalLabel");
    // An enumeration's text comes from the published property of that name; none, no text.
    EXPECT_EQ(rtti(label).GetPropText(label, "TextAlignment"), vcl::rtti::getEnumProp(label, "TextAlignment"));
    EXPECT_TRUE(rtti(label).GetPropText(label, "BandType").isEmpty());
    // AutoSize is described read-only, yet a script's write goes through the setter.
    TraPropertyRecord rec;
    ASSERT_TRUE(rtti(label).GetPropRec(label->classInfo(), "AutoSize", rec));
    EXPECT_TRUE(rec.ReadOnly);
    const bool autoSize = label->AutoSize();
    EXPECT_TRUE(set(label, "AutoSize", !autoSize));
    EXPECT_EQ(label->AutoSize(), !autoSize);
    // Read-only names with no setter anywhere are refused.
    EXPECT_FALSE(set(label, "mmHeight", 1000));
    EXPECT_FALSE(set(label, "NoSuchThing", 1));
}

TEST_F(Script, AWriteOfAnObjectOfAnotherClassIsRefusedAndChangesNothing)
{
    auto *label = add<TppLabel>("ppLabel1");
    EXPECT_THROW(set(label, "DataPipeline", QVariant::fromValue<vcl::Object *>(band)), tra::ETraValueError);
    EXPECT_EQ(label->DataPipeline(), nullptr);
    EXPECT_THROW(set(label, "Band", QStringLiteral("Detail")), tra::ETraValueError);
    EXPECT_EQ(label->Band(), band);
}

TEST_F(Script, ABandsHeightIsWrittenInItsUnitsAndItsComponentsAreIndexed)
{
    auto *label = add<TppLabel>("ppLabel1");
    band->SetUnits(utMillimeters);
    EXPECT_TRUE(set(band, "Height", 25.0f));
    EXPECT_EQ(band->mmHeight(), 25000);
    EXPECT_FLOAT_EQ(get(band, "Height").toFloat(), 25.0f);
    EXPECT_EQ(get(band, "mmHeight").toInt(), 25000);
    EXPECT_EQ(rtti(band).GetPropText(band, "Height"), "25");
    EXPECT_EQ(get(band, "ObjectCount").toInt(), 1);
    EXPECT_EQ(element(band, "Objects", int32_t(0)), label);
    EXPECT_THROW(element(band, "Objects", int32_t(1)), vcl::EListError);
    EXPECT_EQ(tra::cellObject(get(label, "Band")), band);
}

TEST_F(Script, AFooterDescribesPrintHeightReadOnlyButItsBandSetterStillDecides)
{
    auto *footer = vcl::make<TppFooterBand>(form);
    auto *twin = vcl::make<TppFooterBand>(form);
    TraPropertyRecord rec;
    ASSERT_TRUE(rtti(footer).GetPropRec(footer->classInfo(), "PrintHeight", rec));
    EXPECT_TRUE(rec.ReadOnly);
    EXPECT_EQ(rec.TypeName, "TppPrintHeightType");
    EXPECT_TRUE(set(footer, "PrintHeight", int(phDynamic)));
    twin->SetPrintHeight(phDynamic);
    EXPECT_EQ(footer->PrintHeight(), twin->PrintHeight());
}

TEST_F(Script, APipelinesRecordsAreReadAsTheEngineMovesThrough)
{
    OrdersDatabase db(form);
    TppDBPipeline *pipeline = db.pipeline("ppDBPipeline1");
    pipeline->First();
    EXPECT_TRUE(get(pipeline, "BOF").toBool());
    EXPECT_EQ(value(pipeline, "FieldValues", "customer").toString(), "Acme");
    pipeline->Next();
    pipeline->Next();
    EXPECT_EQ(value(pipeline, "FieldValues", "CUSTOMER").toString(), QString::fromUtf8("北方公司"));
    EXPECT_EQ(value(pipeline, "GetFieldValue", "qty").toInt(), 7);
    pipeline->Next();
    pipeline->Next();
    // A null value: the zero of its type through FieldValues, null through GetFieldValue.
    EXPECT_FALSE(value(pipeline, "FieldValues", "amount").isNull());
    EXPECT_TRUE(value(pipeline, "GetFieldValue", "amount").isNull());
    pipeline->Next();
    EXPECT_TRUE(get(pipeline, "EOF").toBool());
    auto *field = element(pipeline, "FieldObjects", QStringLiteral("customer"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(tra::cellObject(get(field, "DataPipeline")), pipeline);
    EXPECT_EQ(get(pipeline, "FieldCount").toInt(), 6);
}

TEST_F(Script, ReportPropertiesAndTheirSynonymsAgree)
{
    EXPECT_TRUE(set(report, "Columns", 2));
    EXPECT_EQ(report->Columns(), 2);
    EXPECT_EQ(get(report, "Page"), get(report, "PageNo"));
    EXPECT_EQ(get(report, "AbsolutePage"), get(report, "AbsolutePageNo"));
    EXPECT_EQ(get(report, "Header"), get(report, "HeaderBand"));
    EXPECT_EQ(get(report, "BandCount").toInt(), report->BandCount());
    EXPECT_EQ(element(report, "Bands", int32_t(0)), report->Bands(0));
    EXPECT_THROW(element(report, "GroupHeader", int32_t(0)), vcl::EListError);
    // GetBand answers the band of a type, nil when the report has none.
    std::unique_ptr<TraParamList> p = rtti(report).GetParams("GetBand");
    uint8_t type = uint8_t(btTitle);
    int32_t group = 0;
    vcl::Object *result = band;
    p->SetParamData(0, &type);
    p->SetParamData(1, &group);
    p->SetParamData(2, &result);
    EXPECT_TRUE(rtti(report).CallMethod(report, "GetBand", p.get(), true));
    EXPECT_EQ(result, report->GetBand(btTitle, 0));
}

TEST_F(Script, CreateMakesAWholeComponentOwnedByTheGivenOwner)
{
    TraPropertyRecord rec;
    ASSERT_TRUE(TraTppCustomTextRTTI::instance().GetPropRec(TppLabel::staticClassInfo(), "Create", rec));
    EXPECT_TRUE(rec.IsConstructor);
    EXPECT_EQ(rec.ClassType, &TppLabel::staticClassInfo());
    ASSERT_TRUE(rec.Params);
    ASSERT_EQ(rec.Params->Count(), 3);
    EXPECT_EQ(rec.Params->GetParamRec(0).Name, "Owner");
    EXPECT_EQ(rec.Params->GetParamRec(1).Name, "Class");
    EXPECT_EQ(rec.Params->GetParamRec(2).Name, "Result");
    vcl::Object *owner = form;
    vcl::Object *classArg = nullptr;
    vcl::Object *created = nullptr;
    rec.Params->SetParamData(0, &owner);
    rec.Params->SetParamData(1, &classArg);
    rec.Params->SetParamData(2, &created);
    ASSERT_TRUE(TraTppCustomTextRTTI::instance().CallMethod(nullptr, "Create", rec.Params.get(), false));
    auto *label = dynamic_cast<TppLabel *>(created);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->owner(), form);
    EXPECT_NE(label->Font(), nullptr); // its own constructor ran
    // A class that cannot be made is refused, not half-built.
    TraPropertyRecord abstractRec;
    ASSERT_TRUE(TraTppComponentRTTI::instance().GetPropRec(TppCustomText::staticClassInfo(), "Create", abstractRec));
    abstractRec.Params->SetParamData(0, &owner);
    abstractRec.Params->SetParamData(1, &classArg);
    abstractRec.Params->SetParamData(2, &created);
    if (TppCustomText::staticClassInfo().isAbstract())
        EXPECT_THROW(TraTppComponentRTTI::instance().CallMethod(nullptr, "Create", abstractRec.Params.get(), false),
                     vcl::EInvalidOperation);
    // Other members need an object.
    EXPECT_FALSE(TraTppCustomTextRTTI::instance().CallMethod(nullptr, "ClassName", nullptr, false));
}

TEST_F(Script, ClassNameAndFreeAreCalledOnTheObject)
{
    auto *label = add<TppLabel>("ppLabel1");
    std::unique_ptr<TraParamList> p = rtti(label).GetParams("ClassName");
    QString name;
    p->SetParamData(0, &name);
    EXPECT_TRUE(rtti(label).CallMethod(label, "classname", p.get(), false));
    EXPECT_EQ(name, "TppLabel");
    EXPECT_TRUE(rtti(label).CallMethod(label, "Free", nullptr, false));
    EXPECT_EQ(band->ObjectCount(), 0);
}

TEST_F(Script, ReadingAGroupsCurrentValueRunsItsBreakValueComputation)
{
    OrdersDatabase db(form);
    TppDBPipeline *pipeline = db.pipeline("ppDBPipeline1");
    auto *group = vcl::make<TppGroup>(form);
    group->SetReport(report);
    group->SetDataPipeline(pipeline);
    group->SetBreakName(QStringLiteral("customer"));
    int handled = 0;
    group->OnGetBreakValue.bind([&](vcl::Object *, QString &aValue) {
        ++handled;
        aValue = aValue.toUpper();
    });
    pipeline->First();
    EXPECT_EQ(get(group, "CurrentValue").toString(), "ACME");
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(get(group, "BreakName").toString(), "customer");
    EXPECT_EQ(tra::cellObject(get(group, "Report")), report);
    EXPECT_EQ(get(group, "Index").toInt(), 0);
    EXPECT_EQ(element(report, "Groups", int32_t(0)), group);
}

TEST_F(Script, CreateAutoSearchCriteriaAddsOneFieldAndAnswersIt)
{
    std::unique_ptr<TraParamList> p = rtti(report).GetParams("CreateAutoSearchCriteria");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->Count(), 6);
    QString pipelineName = "ppDBPipeline1", fieldName = "customer", expression = "Acme";
    uint8_t op = 0;
    bool mandatory = true;
    vcl::Object *result = nullptr;
    p->SetParamData(0, &pipelineName);
    p->SetParamData(1, &fieldName);
    p->SetParamData(2, &op);
    p->SetParamData(3, &expression);
    p->SetParamData(4, &mandatory);
    p->SetParamData(5, &result);
    ASSERT_TRUE(rtti(report).CallMethod(report, "CreateAutoSearchCriteria", p.get(), false));
    ASSERT_EQ(report->AutoSearchFieldCount(), 1);
    EXPECT_EQ(result, report->AutoSearchFields(0));
    EXPECT_EQ(get(report, "AutoSearchFieldCount").toInt(), 1);
    EXPECT_EQ(element(report, "AutoSearchFields", int32_t(0)), result);
    EXPECT_EQ(get(result, "ValueCount").toInt(), 1);
    // The description is also read under its function's name, which no record describes.
    EXPECT_EQ(get(report, "GetAutoSearchDescriptionAsString"), get(report, "AutoSearchDescription"));
    TraPropertyRecord rec;
    EXPECT_FALSE(rtti(report).GetPropRec(report->classInfo(), "GetAutoSearchDescriptionAsString", rec));
}

TEST_F(Script, MemosVariablesAndRegionsAreDescribedThroughTheirParents)
{
    TraPropertyRecord rec;
    const TraRTTI &dbMemo = TraTppDBMemoRTTI::instance();
    ASSERT_TRUE(dbMemo.GetPropRec(TppDBMemo::staticClassInfo(), "charwrap", rec));
    EXPECT_EQ(rec.Name, "CharWrap");
    EXPECT_EQ(rec.DataKind, dkBoolean);
    ASSERT_TRUE(dbMemo.GetPropRec(TppDBMemo::staticClassInfo(), "Lines", rec));
    EXPECT_EQ(rec.ClassType, &vcl::StringList::staticClassInfo());
    ASSERT_TRUE(dbMemo.GetPropRec(TppDBMemo::staticClassInfo(), "OnGetMemo", rec));
    EXPECT_EQ(rec.EventId, 86);
    ASSERT_TRUE(rec.Params);
    EXPECT_EQ(rec.Params->Count(), 1);

    QStringList events;
    TraTppVariableRTTI::instance().GetEventList(TppVariable::staticClassInfo(), events);
    EXPECT_FALSE(events.contains("OldOnCalc", Qt::CaseInsensitive));
    for (const TraRTTI *d : {static_cast<const TraRTTI *>(&TraTppVariableRTTI::instance()),
                             static_cast<const TraRTTI *>(&TraTppDBCalcRTTI::instance()),
                             static_cast<const TraRTTI *>(&TraTppSystemVariableRTTI::instance())}) {
        std::unique_ptr<TraParamList> text = d->GetParams("OnGetText");
        ASSERT_TRUE(text);
        ASSERT_EQ(text->Count(), 1);
        EXPECT_TRUE(text->GetParamRec(0).IsVar);
    }

    // DB calc methods are described without their lists, yet GetParams builds them.
    ASSERT_TRUE(TraTppDBCalcRTTI::instance().GetPropRec(TppDBCalc::staticClassInfo(), "GetLookAheadValue", rec));
    EXPECT_EQ(rec.Params, nullptr);
    std::unique_ptr<TraParamList> lookAhead = TraTppDBCalcRTTI::instance().GetParams("GetLookAheadValue");
    ASSERT_TRUE(lookAhead);
    EXPECT_EQ(lookAhead->Count(), 2);
    auto *calc = add<TppDBCalc>("ppDBCalc1");
    QString key = "nothing";
    QString found;
    lookAhead->SetParamData(0, &key);
    lookAhead->SetParamData(1, &found);
    EXPECT_TRUE(rtti(calc).CallMethod(calc, "GetLookAheadValue", lookAhead.get(), true));
    EXPECT_EQ(found, "0");

    auto *variable = add<TppVariable>("ppVariable1");
    EXPECT_TRUE(set(variable, "AsString", QStringLiteral("abc")));
    EXPECT_EQ(variable->AsString(), "abc");
    EXPECT_TRUE(set(variable, "AsCurrency", qint64(125000)));
    EXPECT_DOUBLE_EQ(variable->AsCurrency(), 12.5);
    EXPECT_EQ(rtti(variable).GetPropText(variable, "AsCurrency"), "12.5");

    auto *region = add<TppRegion>("ppRegion1");
    EXPECT_EQ(get(region, "ObjectCount").toInt(), 0);
    EXPECT_THROW(element(region, "Objects", int32_t(0)), vcl::EListError);
}

TEST_F(Script, ADescriptorAnswersOnlyForObjectsOfItsClass)
{
    auto *label = add<TppLabel>("ppLabel1");
    QVariant v;
    // The band descriptor's ObjectCount is no member of a label.
    EXPECT_FALSE(TraTppBandRTTI::instance().GetPropValue(label, "ObjectCount", v));
    EXPECT_FALSE(TraTppBandRTTI::instance().SetPropValue(label, "PrintHeight", 1));
    // A name no descriptor handles still reaches the published property of the object's class.
    EXPECT_TRUE(TraTppBandRTTI::instance().SetPropValue(label, "Save", true));
    EXPECT_TRUE(label->Save());
}

} // namespace
