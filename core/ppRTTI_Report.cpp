// core/ppRTTI_Report.cpp
// What a script sees of the printer setup, the kinds of bands, groups, banded reports, the DB
// pipeline and auto-search fields.
#include "core/ppRTTI_Core.h"

#include "core/ppBandKinds.h"
#include "core/ppDB.h"
#include "core/ppDBPipe.h"
#include "core/ppDevice.h"
#include "core/ppTmplat.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppStrtch.h"
#include "core/ppForms.h"
#include "core/ppCache.h"
#include "platform/vcl/StringList.h"

using A = TraAccess;

// Builds the script tables for the printer setup, templates, the kinds of bands, groups, whole
// reports, the DB pipeline and pages, and registers them through the two functions at the end. The
// rows work as in core/ppRTTI_Core.cpp: a name and a kind lead to an accessor, a setter, or a
// lambda that unpacks a parameter list. Where a kind of band needs the same member described
// differently, its table repeats the name. The two functions are called from ppRTTICoreInitialize
// and ppRTTICoreFinalize, after the foundation tables have been dealt with.
TRA_DEFINE_DESCRIPTOR(TraTppPrinterSetupRTTI, TppPrinterSetup)
{
    using S = TppPrinterSetup;
    b.prop("Active", dkBoolean, A::R, &S::Active);
    b.prop("BinName", dkString, A::RW, &S::BinName, &S::setBinName);
    // The script name and the accessor differ: BinNames reads BinNameList, as PaperNames and
    // PrinterNames read their own List accessors. BinName, in the singular, is the writable
    // choice, while the list has no setter.
    b.classProp("BinNames", vcl::Strings::staticClassInfo(), A::R, &S::BinNameList);
    b.prop("Collation", dkBoolean, A::RW, &S::Collation, &S::setCollation);
    b.prop("Copies", dkInteger, A::RW, &S::Copies, &S::setCopies);
    b.prop("DocumentName", dkString, A::RW, &S::DocumentName, &S::setDocumentName);
    b.enumProp("Duplex", "TppDuplexType", A::RW, &S::Duplex, &S::setDuplex);
    b.prop("MarginBottom", dkSingle, A::RW, &S::MarginBottom, &S::setMarginBottom);
    b.prop("MarginLeft", dkSingle, A::RW, &S::MarginLeft, &S::setMarginLeft);
    b.prop("MarginRight", dkSingle, A::RW, &S::MarginRight, &S::setMarginRight);
    b.prop("MarginTop", dkSingle, A::RW, &S::MarginTop, &S::setMarginTop);
    b.enumProp("Orientation", "TPrinterOrientation", A::RW, &S::Orientation, &S::setOrientation);
    b.classProp("PageDef", TppPageDef::staticClassInfo(), A::R, &S::PageDef);
    b.prop("PaperHeight", dkSingle, A::RW, &S::PaperHeight, &S::setPaperHeight);
    b.prop("PaperName", dkString, A::RW, &S::PaperName, &S::setPaperName);
    b.classProp("PaperNames", vcl::Strings::staticClassInfo(), A::R, &S::PaperNameList);
    b.prop("PaperWidth", dkSingle, A::RW, &S::PaperWidth, &S::setPaperWidth);
    // The printable size can be read but not set, whereas the paper size and the four margins have
    // setters. A script changes those and reads the printable size back.
    b.prop("PrintableHeight", dkSingle, A::R, &S::PrintableHeight);
    b.prop("PrintableWidth", dkSingle, A::R, &S::PrintableWidth);
    b.prop("PrinterDescription", dkString, A::R, &S::PrinterDescription);
    b.classProp("PrinterInfo", TppPrinterInfo::staticClassInfo(), A::R, &S::PrinterInfo);
    b.prop("PrinterName", dkString, A::RW, &S::PrinterName, &S::setPrinterName);
    b.classProp("PrinterNames", vcl::Strings::staticClassInfo(), A::R, &S::PrinterNameList);
    b.enumProp("Units", "TppUnitType", A::RW, &S::Units, &S::SetUnits);
}

// Shows how far a band has got while it is being generated. None of the rows has a setter, so a
// handler can watch positions, overflow and the current object but cannot steer generation through
// them.
TRA_DEFINE_DESCRIPTOR(TraTppCustomBandRTTI, TppCustomBand)
{
    using B = TppCustomBand;
    b.prop("AllObjectsPrinted", dkBoolean, A::R, &B::AllObjectsPrinted);
    b.prop("Count", dkInteger, A::R, &B::Count);
    b.prop("CumulativeCurrentPosition", dkInteger, A::R, &B::CumulativeCurrentPosition);
    b.classProp("CurrentObject", TppComponent::staticClassInfo(), A::R, &B::CurrentObject);
    b.prop("CurrentPosition", dkInteger, A::R, &B::CurrentPosition);
    b.prop("Generating", dkBoolean, A::R, &B::Generating);
    b.prop("GenerationComplete", dkBoolean, A::R, &B::GenerationComplete);
    b.classProp("MaxStretchable", TppStretchable::staticClassInfo(), A::R, &B::MaxStretchable);
    b.prop("OutOfSpace", dkBoolean, A::R, &B::OutOfSpace);
    b.prop("OverFlow", dkBoolean, A::R, &B::OverFlow);
    b.prop("PageBottom", dkInteger, A::R, &B::PageBottom);
    b.prop("PartialAdjustment", dkInteger, A::R, &B::PartialAdjustment);
    b.prop("PartialGeneration", dkBoolean, A::R, &B::PartialGeneration);
    b.prop("PrintingSection", dkBoolean, A::R, &B::PrintingSection);
    b.prop("PrintPositionBreak", dkBoolean, A::R, &B::PrintPositionBreak);
    b.prop("SpaceUsed", dkInteger, A::R, &B::SpaceUsed);
    b.prop("StartingPosition", dkInteger, A::R, &B::StartingPosition);
    // Just these two of the table's names are listed; as elsewhere they must match their rows
    // exactly.
    b.appends({"Count", "OverFlow"});
}

// Page bands and column footers describe PrintHeight again as read-only; a write still reaches
// the band's setter through the band descriptor.
TRA_DEFINE_DESCRIPTOR(TraTppPageBandRTTI, TppPageBand)
{
    // The row gives a description and no accessor, with a null class because the value is an enum.
    // Reading and writing remain the work of the PrintHeight row in the band's table, so that row
    // must keep both its getter and its setter.
    b.described("PrintHeight", dkEnum, A::RWritten, nullptr, "TppPrintHeightType");
}

// The same description is given separately for this band and for the column footer, so a change to
// one of the three has to be repeated in the other two.
TRA_DEFINE_DESCRIPTOR(TraTppFooterBandRTTI, TppFooterBand)
{
    b.described("PrintHeight", dkEnum, A::RWritten, nullptr, "TppPrintHeightType");
}

TRA_DEFINE_DESCRIPTOR(TraTppReportBandRTTI, TppReportBand)
{
    b.prop("NewPage", dkBoolean, A::RW, &TppReportBand::NewPage, &TppReportBand::SetNewPage);
}

// BandsPerRecord and BandsPerRecordCount are easily confused: the first is a setting with a
// setter, the second has none and is the one listed in appends. PrintCount, despite its name, does
// take a write.
TRA_DEFINE_DESCRIPTOR(TraTppDetailBandRTTI, TppDetailBand)
{
    using B = TppDetailBand;
    b.prop("BandsPerRecord", dkInteger, A::RW, &B::BandsPerRecord, &B::SetBandsPerRecord);
    b.prop("BandsPerRecordCount", dkInteger, A::R, &B::BandsPerRecordCount);
    // Gives the detail band a pipeline property of its own, apart from the DataPipeline row of the
    // report that holds the band.
    b.classProp("DataPipeline", TppDataPipeline::staticClassInfo(), A::RW, &B::DataPipeline, &B::SetDataPipeline);
    b.prop("PrintCount", dkInteger, A::RW, &B::PrintCount, &B::SetPrintCount);
    b.appends({"BandsPerRecordCount"});
}

TRA_DEFINE_DESCRIPTOR(TraTppColumnFooterBandRTTI, TppColumnFooterBand)
{
    b.described("PrintHeight", dkEnum, A::RWritten, nullptr, "TppPrintHeightType");
}

// Group is the link from a band to the group it serves and can be assigned through SetGroup.
// Generation and SaveGeneration can be read but not set.
TRA_DEFINE_DESCRIPTOR(TraTppGroupBandRTTI, TppGroupBand)
{
    using B = TppGroupBand;
    b.prop("Description", dkString, A::R, &B::Description);
    b.prop("Generation", dkBoolean, A::R, &B::Generation);
    b.classProp("Group", TppGroup::staticClassInfo(), A::RW, &B::Group, &B::SetGroup);
    b.prop("SaveGeneration", dkBoolean, A::R, &B::SaveGeneration);
    b.appends({"Group"});
}

TRA_DEFINE_DESCRIPTOR(TraTppGroupHeaderBandRTTI, TppGroupHeaderBand)
{
    b.prop("AlreadyPageBreak", dkBoolean, A::R, &TppGroupHeaderBand::AlreadyPageBreak);
    b.appends({"AlreadyPageBreak"});
}

// Joins the settings that decide when a group breaks with the state of the break in progress.
// BreakName, BreakType and the thresholds are writable; Breaking, BreakNo, the page numbers and
// the prior value have no setter.
TRA_DEFINE_DESCRIPTOR(TraTppGroupRTTI, TppGroup)
{
    using G = TppGroup;
    b.event("AfterGroupBreak", 27);
    b.event("BeforeFooter", 30);
    b.event("BeforeGroupBreak", 28);
    b.event("BeforeHeader", 29);
    // BreakValue is a parameter of the event here and also the name of a property below. It is
    // filled in up to the sixth field, as Text is in OnSaveText.
    b.event("OnGetBreakValue", 31, {{"BreakValue", dkString, nullptr, QString(), false, true}});
    // Has an accessor but no setter, so a script chooses what to break on through BreakName and
    // reads the component here.
    b.classProp("BreakComponent", TppComponent::staticClassInfo(), A::RWNotWritten, &G::BreakComponent);
    b.prop("Breaking", dkBoolean, A::R, &G::Breaking);
    b.prop("BreakName", dkString, A::RW, &G::BreakName, &G::SetBreakName);
    b.prop("BreakNo", dkInteger, A::R, &G::BreakNo);
    // Registered with the bare dkEnum kind and no type name, whereas Units further down names its
    // enum type.
    b.prop("BreakType", dkEnum, A::RW, &G::BreakType, &G::SetBreakType);
    // The names cross over: this row uses the BreakValue accessor, while CurrentValue is the one
    // that calls GetBreakValue. Reading this row thus does not go through the computation that
    // CurrentValue sets off.
    b.prop("BreakValue", dkString, A::R, &G::BreakValue);
    // Reading runs the group's break-value computation, its handler and notification included,
    // exactly as the group's own break test does.
    b.prop("CurrentValue", dkString, A::R, &G::GetBreakValue);
    b.classProp("DataPipeline", TppDataPipeline::staticClassInfo(), A::RW, &G::DataPipeline, &G::SetDataPipeline);
    b.prop("Description", dkString, A::R, &G::Description);
    b.prop("FirstColumn", dkInteger, A::R, &G::FirstColumn);
    b.prop("FirstPage", dkBoolean, A::R, &G::FirstPage);
    b.prop("FirstPageNo", dkInteger, A::R, &G::FirstPageNo);
    // HeaderBand and FooterBand are described as TppBand, the general class, and not as the group
    // header and footer kinds that the banded report's rows name.
    b.classProp("FooterBand", TppBand::staticClassInfo(), A::R, &G::FooterBand);
    b.prop("GroupNo", dkInteger, A::R, &G::GroupNo);
    b.classProp("HeaderBand", TppBand::staticClassInfo(), A::R, &G::HeaderBand);
    b.prop("HeaderForOrphanedFooter", dkBoolean, A::RW, &G::HeaderForOrphanedFooter, &G::SetHeaderForOrphanedFooter);
    b.prop("Index", dkInteger, A::R, &G::Index);
    b.prop("KeepTogether", dkBoolean, A::RW, &G::KeepTogether, &G::SetKeepTogether);
    b.prop("KeptTogether", dkBoolean, A::R, &G::KeptTogether);
    b.prop("LastPageNo", dkInteger, A::R, &G::LastPageNo);
    // The integer mm thresholds can only be read; a script sets them through NewColumnThreshold
    // and NewPageThreshold, which are singles.
    b.prop("mmNewColumnThreshold", dkInteger, A::R, &G::mmNewColumnThreshold);
    b.prop("mmNewPageThreshold", dkInteger, A::R, &G::mmNewPageThreshold);
    // NewColumn is described as read-only but keeps its setter, whereas NewPage next to it is
    // openly read-write. An assignment reaches the group's setter in both cases.
    b.prop("NewColumn", dkBoolean, A::RWritten, &G::NewColumn, &G::SetNewColumn);
    b.prop("NewColumnThreshold", dkSingle, A::RW, &G::NewColumnThreshold, &G::SetNewColumnThreshold);
    b.prop("NewPage", dkBoolean, A::RW, &G::NewPage, &G::SetNewPage);
    b.prop("NewPageThreshold", dkSingle, A::RW, &G::NewPageThreshold, &G::SetNewPageThreshold);
    b.prop("PageCount", dkInteger, A::R, &G::PageCount);
    b.prop("PageNo", dkInteger, A::R, &G::PageNo);
    // The group keeps no position of its own: 0 when read; a write moves it as a relative does.
    b.prop("Position", dkInteger, A::RWritten, [](G *) { return 0; });
    b.prop("PriorValue", dkString, A::R, &G::PriorValue);
    // Assigning the report goes through SetReport, so moving a group to another report runs the
    // class's own code for it.
    b.classProp("Report", TppCustomReport::staticClassInfo(), A::RW, &G::Report, &G::SetReport);
    b.prop("ReprintOnSubsequentColumn", dkBoolean, A::RW, &G::ReprintOnSubsequentColumn, &G::SetReprintOnSubsequentColumn);
    b.prop("ReprintOnSubsequentPage", dkBoolean, A::RW, &G::ReprintOnSubsequentPage, &G::SetReprintOnSubsequentPage);
    b.prop("ResetPageNo", dkBoolean, A::RW, &G::ResetPageNo, &G::SetResetPageNo);
    b.enumProp("Units", "TppUnitType", A::RWNotWritten, &G::Units);
    // Holds the names used for following breaks and reaching the bands; the settings above are
    // left out.
    b.appends({"BreakNo", "FirstPage", "FooterBand", "HeaderBand", "Report"});
}

// Gives a script direct access to a report's bands under two names for each band, a short one and
// one ending in Band. Single bands are plain properties, while group headers and footers are
// indexed by group.
TRA_DEFINE_DESCRIPTOR(TraTppBandedReportRTTI, TppBandedReport)
{
    using R = TppBandedReport;
    // Detail and DetailBand make the detail band when the report has none, as GetDetailBand does.
    const auto band = [&b](const char *aName, const char *aBandName, const vcl::ClassInfo &aClass, auto aGetter) {
        // One call adds two rows with the same class and accessor, so the names cannot drift
        // apart. The call for Footer, for instance, makes both Footer and FooterBand. The
        // accessor's type is left open with auto, as each band kind may have its own return type.
        b.classProp(aName, aClass, A::R, aGetter);
        b.classProp(aBandName, aClass, A::R, aGetter);
    };
    // Seven calls give fourteen rows. The class info passed has to fit the accessor beside it,
    // because the row describes its value by that class.
    band("ColumnFooter", "ColumnFooterBand", TppColumnFooterBand::staticClassInfo(), &R::GetColumnFooterBand);
    band("ColumnHeader", "ColumnHeaderBand", TppColumnHeaderBand::staticClassInfo(), &R::GetColumnHeaderBand);
    band("Detail", "DetailBand", TppDetailBand::staticClassInfo(), &R::GetDetailBand);
    band("Footer", "FooterBand", TppFooterBand::staticClassInfo(), &R::GetFooterBand);
    band("Header", "HeaderBand", TppHeaderBand::staticClassInfo(), &R::GetHeaderBand);
    band("Summary", "SummaryBand", TppSummaryBand::staticClassInfo(), &R::GetSummaryBand);
    band("Title", "TitleBand", TppTitleBand::staticClassInfo(), &R::GetTitleBand);
    // Builds an indexed reader from a member pointer. The inner lambda must hold that pointer by
    // value, since it is called long after groupBand has returned and a reference to the parameter
    // would be dead by then.
    const auto groupBand = [](TppBand *(R::*aGetter)(int) const) {
        return [aGetter](R *r, int i) {
            // A report's group bands are counted by its groups, so headers and footers share
            // GroupCount as their limit. With two groups, either list is checked against 2.
            tra::checkIndex(i, r->GroupCount());
            return (r->*aGetter)(i);
        };
    };
    // The accessors return a TppBand pointer, while the rows describe the narrower footer and
    // header classes. As with the single bands, the short name and the one ending in Band lead to
    // the same element.
    b.indexed("GroupFooter", dkClass, &TppGroupFooterBand::staticClassInfo(), groupBand(&R::GetGroupFooterBand));
    b.indexed("GroupFooterBand", dkClass, &TppGroupFooterBand::staticClassInfo(), groupBand(&R::GetGroupFooterBand));
    b.indexed("GroupHeader", dkClass, &TppGroupHeaderBand::staticClassInfo(), groupBand(&R::GetGroupHeaderBand));
    b.indexed("GroupHeaderBand", dkClass, &TppGroupHeaderBand::staticClassInfo(), groupBand(&R::GetGroupHeaderBand));
    // Lists the short names and leaves out those ending in Band, though both work in a script.
    b.appends({"ColumnHeader", "ColumnFooter", "Title", "Header", "Detail", "Footer", "Summary", "GroupHeader",
               "GroupFooter"});
}

// Adds what belongs to auto search, page caching and the active report. Criteria can be reached by
// number through AutoSearchFields, by name through AutoSearchCriteriaByName, or made new through
// CreateAutoSearchCriteria.
TRA_DEFINE_DESCRIPTOR(TraTppReportRTTI, TppReport)
{
    using R = TppReport;
    b.event("AfterAutoSearchDialogCreate", 10);
    b.event("BeforeAutoSearchDialogCreate", 72);
    b.event("OnAutoSearchDialogClose", 11);
    b.event("OnGetAutoSearchValues", 12);
    b.classProp("ActiveReport", TppCustomReport::staticClassInfo(), A::R, &R::ActiveReport);
    // Shares its accessor with the row that follows, so a change to how the description is read
    // applies under both names.
    b.prop("AutoSearchDescription", dkString, A::R, &R::GetAutoSearchDescriptionAsString);
    // Older scripts read the description under its function's name.
    b.prop("GetAutoSearchDescriptionAsString", dkString, A::R, &R::GetAutoSearchDescriptionAsString).undescribed();
    b.classProp("AutoSearchDialog", TppCustomAutoSearchDialog::staticClassInfo(), A::R, &R::AutoSearchDialog);
    b.prop("AutoSearchFieldCount", dkInteger, A::R, &R::AutoSearchFieldCount);
    b.classProp("CacheManager", TppCacheManager::staticClassInfo(), A::R, &R::CacheManager);
    b.prop("CachePages", dkBoolean, A::RW, &R::CachePages, &R::SetCachePages);
    // The number is checked against AutoSearchFieldCount before the criteria are fetched, as with
    // Bands and Groups on the custom report.
    b.indexed("AutoSearchFields", dkClass, &TppAutoSearchField::staticClassInfo(), [](R *r, int i) {
        tra::checkIndex(i, r->AutoSearchFieldCount());
        return r->AutoSearchFields(i);
    });
    // Two names go in and one object comes out. The fifth field is set to true for both strings,
    // which is why the null class and empty type name are written out before it.
    b.method("AutoSearchCriteriaByName",
             {{"aDataPipelineName", dkString, nullptr, QString(), true},
              {"aFieldName", dkString, nullptr, QString(), true},
              {"Result", dkClass, &TppAutoSearchField::staticClassInfo()}},
             [](R *r, TraParamList &p) {
                 // Held as a vcl::Object pointer before it is stored, the same form in which
                 // GetBand returns its band. Place 2 is that of Result in the list above.
                 vcl::Object *field = r->AutoSearchCriteriaByName(tra::argString(p, 0), tra::argString(p, 1));
                 p.SetParamValue(2, field);
             });
    b.method("CreateAutoSearchCriteria",
             {{"aDataPipelineName", dkString, nullptr, QString(), true},
              {"aFieldName", dkString, nullptr, QString(), true},
              {"aOperator", dkEnum, nullptr, "TppSearchOperatorType"},
              {"aExpression", dkString, nullptr, QString(), true},
              {"aMandatory", dkBoolean},
              {"Result", dkClass, &TppAutoSearchField::staticClassInfo()}},
             [](R *r, TraParamList &p) {
                 // The operator arrives as an enum and is read into a byte first, then cast to
                 // TppSearchOperatorType for the call. It starts at 0 so that it is defined before
                 // the read.
                 uint8_t op = 0;
                 p.GetParamValue(2, op);
                 // The numbers follow the parameter list: 0 pipeline name, 1 field name, 2
                 // operator, 3 expression, 4 mandatory. Swapping two of the strings would still
                 // compile, so list and call must be changed together.
                 vcl::Object *field = r->CreateAutoSearchCriteria(tra::argString(p, 0), tra::argString(p, 1),
                                                                  TppSearchOperatorType(op), tra::argString(p, 3),
                                                                  tra::argBool(p, 4));
                 // The new field goes back in place 5, after the five arguments.
                 p.SetParamValue(5, field);
             });
    b.method("GetAutoSearchDescriptionLines", {{"aLines", dkClass, &vcl::Strings::staticClassInfo()}},
             [](R *r, TraParamList &p) {
                 // The parameter is described as vcl::Strings, but the call needs a
                 // vcl::StringList. For another kind of list, or for null, the cast gives null and
                 // the method does nothing, leaving the script's list as it was.
                 if (auto *lines = dynamic_cast<vcl::StringList *>(tra::argObject(p, 0)))
                     r->GetAutoSearchDescriptionLines(lines);
             });
    // PreviewForm is the exception in this list: its row stands in the producer's table, from
    // which the report inherits it.
    b.appends({"PreviewForm", "AutoSearchCriteriaByName", "CreateAutoSearchCriteria", "GetAutoSearchDescriptionLines"});
}

// Adds the link to a data source and the range settings. Every row has a setter, so a script can
// set up the pipeline fully, where the general pipeline table mostly offers reading.
TRA_DEFINE_DESCRIPTOR(TraTppDBPipelineRTTI, TppDBPipeline)
{
    using P = TppDBPipeline;
    b.prop("AutoCreateFields", dkBoolean, A::RW, &P::GetAutoCreateFields, &P::SetAutoCreateFields);
    b.prop("CloseDataSource", dkBoolean, A::RW, &P::CloseDataSource, &P::SetCloseDataSource);
    b.classProp("DataSource", vcl::db::DataSource::staticClassInfo(), A::RW, &P::DataSource, &P::SetDataSource);
    b.prop("MoveBy", dkInteger, A::RW, &P::MoveBy, &P::SetMoveBy);
    b.prop("OpenDataSource", dkBoolean, A::RW, &P::OpenDataSource, &P::SetOpenDataSource);
    b.enumProp("RangeBegin", "TppRangeBeginType", A::RW, &P::RangeBegin, &P::SetRangeBegin);
    b.enumProp("RangeEnd", "TppRangeEndType", A::RW, &P::RangeEnd, &P::SetRangeEnd);
    b.prop("RangeEndCount", dkInteger, A::RW, &P::RangeEndCount, &P::SetRangeEndCount);
    b.prop("RefreshAfterPost", dkBoolean, A::RW, &P::RefreshAfterPost, &P::SetRefreshAfterPost);
}

// Gives the search values as a script should use them in a handler: Value for the single one,
// Values by number for a list, and ValueCount for its length.
TRA_DEFINE_DESCRIPTOR(TraTppAutoSearchFieldRTTI, TppAutoSearchField)
{
    using F = TppAutoSearchField;
    b.prop("Value", dkVariant, A::R, &F::GetSearchValue);
    // ValueCount is the limit for a loop over Values. Values itself has no index check, since its
    // accessor deals with numbers past the end.
    b.prop("ValueCount", dkInteger, A::R, &F::GetValueCount);
    // A value beyond the search expression's list reads as an empty text.
    b.indexed("Values", dkVariant, nullptr, &F::GetSearchValues);
    b.method("DisableCriteria", &F::DisableCriteria);
    b.appends({"DisableCriteria", "Value", "Values", "ValueCount"});
}

// Says where in a database a template is kept: the pipeline, the two field names and the
// template's own name. A script reaches this object through DatabaseSettings in the next table.
TRA_DEFINE_DESCRIPTOR(TraTppTemplateDBSettingsRTTI, TppTemplateDBSettings)
{
    using T = TppTemplateDBSettings;
    b.classProp("DataPipeline", TppDataPipeline::staticClassInfo(), A::RW, &T::DataPipeline, &T::SetDataPipeline);
    b.prop("Name", dkString, A::RW, &T::Name, &T::SetName);
    b.prop("NameField", dkString, A::RW, &T::NameField, &T::SetNameField);
    b.prop("TemplateField", dkString, A::RW, &T::TemplateField, &T::SetTemplateField);
}

TRA_DEFINE_DESCRIPTOR(TraTppCustomTemplateRTTI, TppCustomTemplate)
{
    using T = TppCustomTemplate;
    // The settings object cannot be exchanged, but its members are writable through its own table,
    // so a script changes the pipeline or name on the object it reads here.
    b.classProp("DatabaseSettings", TppTemplateDBSettings::staticClassInfo(), A::R, &T::DatabaseSettings);
    b.prop("Description", dkString, A::R, &T::GetDescription);
    b.prop("FileName", dkString, A::RW, &T::FileName, &T::SetFileName);
    b.enumProp("Format", "TppFormatType", A::RW, &T::Format, &T::SetFormat);
    b.prop("Offset", dkInteger, A::RW, &T::Offset, &T::SetOffset);
    b.classProp("Owner", vcl::Component::staticClassInfo(), A::R, &T::Owner);
    // SaveTo and Format are enums stored through their setters; FileName and DatabaseSettings hold
    // the details for the two places a template can go.
    b.enumProp("SaveTo", "TppSaveToType", A::RW, &T::SaveTo, &T::SetSaveTo);
}

// Adds the actions for loading, saving and starting anew to the properties of the custom template.
TRA_DEFINE_DESCRIPTOR(TraTppTemplateRTTI, TppTemplate)
{
    using T = TppTemplate;
    // What the open and save dialogs offer; a script may change both.
    b.prop("FileExtension", dkString, A::RW, &T::FileExtension, &T::SetFileExtension);
    b.prop("FileFilter", dkString, A::RW, &T::FileFilter, &T::SetFileFilter);
    b.prop("ReadOnly", dkBoolean, A::R, &T::ReadOnly);
    b.classProp("Root", vcl::Component::staticClassInfo(), A::R, &T::Root);
    // The five methods are passed as bare member pointers without parameters. A script has no file
    // name or database name to hand over in the call, so it sets FileName or DatabaseSettings
    // beforehand.
    b.method("LoadFromDatabase", &T::LoadFromDatabase);
    b.method("LoadFromFile", &T::LoadFromFile);
    b.method("New", &T::New);
    b.method("SaveToDatabase", &T::SaveToDatabase);
    b.method("SaveToFile", &T::SaveToFile);
    b.appends({"LoadFromDatabase", "LoadFromFile", "New", "SaveToDatabase", "SaveToFile"});
}

// Report is described as a vcl::Component, not as a TppCustomReport, so a script sees the general
// class here.
TRA_DEFINE_DESCRIPTOR(TraTppReportTemplateRTTI, TppReportTemplate)
{
    b.classProp("Report", vcl::Component::staticClassInfo(), A::R, &TppReportTemplate::Report);
}

// Lets a handler for a draw command find the page it stands on and ask for that page to be drawn
// again through RedrawPage.
TRA_DEFINE_DESCRIPTOR(TraTppDrawCommandRTTI, TppDrawCommand)
{
    using D = TppDrawCommand;
    b.prop("Clickable", dkBoolean, A::R, &D::Clickable);
    b.classProp("Page", TppPage::staticClassInfo(), A::RW, &D::Page, &D::SetPage);
    // Described as read-only although the setter is there, so a handler's assignment to RedrawPage
    // still gets through. A plain R would drop it.
    b.prop("RedrawPage", dkBoolean, A::RWritten, &D::RedrawPage, &D::setRedrawPage);
    b.appends({"Page", "Clickable", "RedrawPage"});
}

TRA_DEFINE_DESCRIPTOR(TraTppPageRTTI, TppPage)
{
    // Takes the draw command out of the page without freeing it.
    b.method("RemoveDrawCommand", {{"aDrawCommand", dkClass, &vcl::Object::staticClassInfo()}},
             [](TppPage *page, TraParamList &p) {
                 // The argument is described as a vcl::Object, the class under which the draw
                 // command events hand out their command. The cast sorts out the rest: null or an
                 // object of another class is passed over without a call.
                 if (auto *command = dynamic_cast<TppDrawCommand *>(tra::argObject(p, 0)))
                     page->RemoveDrawCommand(command);
             });
    b.appends({"RemoveDrawCommand"});
}

// Called at the end of ppRTTICoreInitialize, so the foundation tables are already in place. The
// custom band goes in ahead of the other bands and the banded report ahead of the report. A table
// defined above has no effect on the registry until it is listed here.
void ppRTTIReportInitialize()
{
    ppRegisterRTTI(TraTppPrinterSetupRTTI::instance());
    ppRegisterRTTI(TraTppTemplateDBSettingsRTTI::instance());
    ppRegisterRTTI(TraTppCustomTemplateRTTI::instance());
    ppRegisterRTTI(TraTppTemplateRTTI::instance());
    ppRegisterRTTI(TraTppReportTemplateRTTI::instance());
    ppRegisterRTTI(TraTppDrawCommandRTTI::instance());
    ppRegisterRTTI(TraTppPageRTTI::instance());
    ppRegisterRTTI(TraTppCustomBandRTTI::instance());
    ppRegisterRTTI(TraTppPageBandRTTI::instance());
    ppRegisterRTTI(TraTppReportBandRTTI::instance());
    ppRegisterRTTI(TraTppFooterBandRTTI::instance());
    ppRegisterRTTI(TraTppDetailBandRTTI::instance());
    ppRegisterRTTI(TraTppColumnFooterBandRTTI::instance());
    ppRegisterRTTI(TraTppGroupBandRTTI::instance());
    ppRegisterRTTI(TraTppGroupHeaderBandRTTI::instance());
    ppRegisterRTTI(TraTppBandedReportRTTI::instance());
    ppRegisterRTTI(TraTppReportRTTI::instance());
    ppRegisterRTTI(TraTppGroupRTTI::instance());
    ppRegisterRTTI(TraTppDBPipelineRTTI::instance());
    ppRegisterRTTI(TraTppAutoSearchFieldRTTI::instance());
}

// Has to name the same tables as ppRTTIReportInitialize, and does so in the same order. Whoever
// adds a line there must add one here, or that table outlives the others in the registry.
void ppRTTIReportFinalize()
{
    ppUnRegisterRTTI(TraTppPrinterSetupRTTI::instance());
    ppUnRegisterRTTI(TraTppTemplateDBSettingsRTTI::instance());
    ppUnRegisterRTTI(TraTppCustomTemplateRTTI::instance());
    ppUnRegisterRTTI(TraTppTemplateRTTI::instance());
    ppUnRegisterRTTI(TraTppReportTemplateRTTI::instance());
    ppUnRegisterRTTI(TraTppDrawCommandRTTI::instance());
    ppUnRegisterRTTI(TraTppPageRTTI::instance());
    ppUnRegisterRTTI(TraTppCustomBandRTTI::instance());
    ppUnRegisterRTTI(TraTppPageBandRTTI::instance());
    ppUnRegisterRTTI(TraTppReportBandRTTI::instance());
    ppUnRegisterRTTI(TraTppFooterBandRTTI::instance());
    ppUnRegisterRTTI(TraTppDetailBandRTTI::instance());
    ppUnRegisterRTTI(TraTppColumnFooterBandRTTI::instance());
    ppUnRegisterRTTI(TraTppGroupBandRTTI::instance());
    ppUnRegisterRTTI(TraTppGroupHeaderBandRTTI::instance());
    ppUnRegisterRTTI(TraTppBandedReportRTTI::instance());
    ppUnRegisterRTTI(TraTppReportRTTI::instance());
    ppUnRegisterRTTI(TraTppGroupRTTI::instance());
    ppUnRegisterRTTI(TraTppDBPipelineRTTI::instance());
    ppUnRegisterRTTI(TraTppAutoSearchFieldRTTI::instance());
}
