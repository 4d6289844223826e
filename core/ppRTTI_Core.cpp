// core/ppRTTI_Core.cpp
// What a script sees of the report object model's own classes. Each table lists a class's members
// in the order scripts know them; reads go through the class's accessors and writes through its
// setters, so a script meets every check and side effect a designer's edit meets.
#include "core/ppRTTI_Core.h"

#include "core/CoreUnits.h"
#include "core/ppBands.h"
#include "core/ppCache.h"
#include "core/ppDevice.h"
#include "core/ppPrintr.h"
#include "platform/vcl/StringList.h"
#include "core/ppClass.h"
#include "core/ppDB.h"
#include "core/ppEngine.h"
#include "core/ppGroup.h"
#include "core/ppPrnabl.h"
#include "core/ppProd.h"
#include "core/ppRelatv.h"
#include "core/ppReport.h"
#include "core/ppStrtch.h"
#include "core/ppTmplat.h"
#include "core/daDataView.h"
#include "core/ppDesignCtrlIntf.h"
#include "core/ppDesignerIntf.h"
#include "core/ppForms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Streams.h"
#include "core/ppUtils.h"

using tra::TableBuilder;
using A = TraAccess;

// Fills one table per model class with the properties, events and methods a script may use, then
// enters those tables in the registry. Each definition body works on a builder b, whose rows pair
// a script name and a value kind with an accessor, and with a setter where one is supplied.
// Inherited members sit in the parent table named in the header, though a row may repeat a
// parent's name to read it in another way. ppRTTICoreInitialize registers the tables here and then
// hands on to those of core/ppRTTI_Report.cpp; ppRTTICoreFinalize takes them out in the same
// order.
TRA_DEFINE_DESCRIPTOR(TraTppCommunicatorRTTI, TppCommunicator)
{
    b.prop("UserName", dkString, A::RW, &TppCommunicator::GetUserName, &TppCommunicator::SetUserName);
}

// Later tables take up some of these names again: TppComponent and TppBand read Index through
// GetIndex, and TppComponent reads Parent through GetParent. A change to a row here therefore
// leaves those repeated rows as they are, and both places need a look when such a name changes.
TRA_DEFINE_DESCRIPTOR(TraTppRelativeRTTI, TppRelative)
{
    b.prop("AllChildCount", dkInteger, A::R, &TppRelative::GetAllChildCount);
    b.prop("ChildCount", dkInteger, A::R, &TppRelative::ChildCount);
    b.prop("ChildType", dkInteger, A::RW, &TppRelative::ChildType, &TppRelative::SetChildType);
    b.prop("FreeingChildren", dkBoolean, A::R, &TppRelative::FreeingChildren);
    b.prop("Index", dkInteger, A::R, &TppRelative::Index);
    b.prop("OrderedChildren", dkBoolean, A::R, &TppRelative::OrderedChildren);
    // The setter for Parent is given here and takes a TppRelative. The component table repeats the
    // name without a setter, so this row must keep SetParent.
    b.classProp("Parent", TppRelative::staticClassInfo(), A::RW, &TppRelative::Parent, &TppRelative::SetParent);
    b.prop("Position", dkInteger, A::RW, &TppRelative::Position, &TppRelative::SetPosition);
}

// These rows are for looking only: none has a setter, so a script cannot move the cache position
// or change the record size through them. For CacheStream the R covers the property itself; what
// may be done with the stream it yields is a matter for the stream's own descriptor.
TRA_DEFINE_DESCRIPTOR(TraTppCacheableRTTI, TppCacheable)
{
    b.prop("CacheCount", dkInteger, A::R, &TppCacheable::CacheCount);
    b.prop("CachePageCount", dkInteger, A::R, &TppCacheable::CachePageCount);
    b.prop("CachePosition", dkInteger, A::R, &TppCacheable::CachePosition);
    b.prop("CacheRecordSize", dkInteger, A::R, &TppCacheable::CacheRecordSize);
    b.classProp("CacheStream", vcl::Stream::staticClassInfo(), A::R, &TppCacheable::CacheStream);
}

// Size and place come in three forms. Height, Left, Top and Width are writable singles, the sp
// names are writable integers, and the mm names are integers without a setter. A script that wants
// to move something therefore writes Left or spLeft and can read mmLeft afterwards.
TRA_DEFINE_DESCRIPTOR(TraTppPrintableRTTI, TppPrintable)
{
    // One parameter list serves both draw command events, so the two handlers keep the same
    // signature. The parameter is described as a plain vcl::Object, not as a TppDrawCommand.
    const std::vector<TraParamSpec> drawCommand = {{"aDrawCommand", dkClass, &vcl::Object::staticClassInfo()}};
    // The number belongs to the event and does not follow the order of the rows: 85 stands before
    // 84, and 32 comes after both. No number occurs twice in the tables of this file and
    // core/ppRTTI_Report.cpp, so a new event needs one that is not yet taken.
    b.event("OnDrawCommandClick", 85, drawCommand);
    b.event("OnDrawCommandCreate", 84, drawCommand);
    b.event("OnPrint", 32);
    // An enum row carries the name of its type as text next to the accessor. The compiler checks
    // the accessor but not that text, so a misspelt type name would still build.
    b.enumProp("Alignment", "TAlignment", A::RW, &TppPrintable::Alignment, &TppPrintable::SetAlignment);
    b.prop("AutoSize", dkBoolean, A::RW, &TppPrintable::AutoSize, &TppPrintable::SetAutoSize);
    b.prop("Caption", dkString, A::RW, &TppPrintable::GetCaption, &TppPrintable::SetCaption);
    b.prop("DataField", dkString, A::RW, &TppPrintable::DataField, &TppPrintable::SetDataField);
    b.classProp("DataPipeline", TppDataPipeline::staticClassInfo(), A::RW, &TppPrintable::GetDataPipeline,
                &TppPrintable::SetDataPipeline);
    b.enumProp("DefaultPropEditType", "TppPropEditType", A::R, &TppPrintable::DefaultPropEditType);
    b.prop("DefaultPropHint", dkString, A::R, &TppPrintable::GetDefaultPropHint);
    b.prop("DefaultPropName", dkString, A::R, &TppPrintable::DefaultPropName);
    b.prop("Description", dkString, A::R, &TppPrintable::GetDescription);
    // The class is given by name instead of by its class info, so the row does not depend on
    // TppDesignControl::staticClassInfo. Here and in the other RWNotWritten rows there is an
    // accessor but no setter.
    b.classPropNamed("DesignControl", "TppDesignControl", A::RWNotWritten, &TppPrintable::DesignControl);
    b.prop("DrawComponent", dkBoolean, A::R, &TppPrintable::DrawComponent);
    b.classProp("Font", vcl::Font::staticClassInfo(), A::RW, &TppPrintable::Font, &TppPrintable::SetFont);
    b.prop("GenerationComplete", dkBoolean, A::R, &TppPrintable::GenerationComplete);
    b.prop("Height", dkSingle, A::RW, &TppPrintable::Height, &TppPrintable::SetHeight);
    b.prop("Left", dkSingle, A::RW, &TppPrintable::Left, &TppPrintable::SetLeft);
    b.prop("LookupPipeline", dkBoolean, A::R, &TppPrintable::LookupPipeline);
    b.prop("mmHeight", dkInteger, A::R, &TppPrintable::mmHeight);
    b.prop("mmLeft", dkInteger, A::R, &TppPrintable::mmLeft);
    b.prop("mmTop", dkInteger, A::R, &TppPrintable::mmTop);
    b.prop("mmWidth", dkInteger, A::R, &TppPrintable::mmWidth);
    b.prop("OutOfSpace", dkBoolean, A::R, &TppPrintable::OutOfSpace);
    b.prop("OverFlow", dkBoolean, A::R, &TppPrintable::OverFlow);
    b.prop("ParentHeight", dkBoolean, A::RW, &TppPrintable::ParentHeight, &TppPrintable::SetParentHeight);
    b.prop("ParentWidth", dkBoolean, A::RW, &TppPrintable::ParentWidth, &TppPrintable::SetParentWidth);
    b.prop("ReprintOnOverFlow", dkBoolean, A::RW, &TppPrintable::ReprintOnOverFlow, &TppPrintable::SetReprintOnOverFlow);
    b.prop("ResetOnCompute", dkBoolean, A::R, &TppPrintable::ResetOnCompute);
    b.classProp("SelectionObject", vcl::Component::staticClassInfo(), A::R, &TppPrintable::SelectionObject);
    b.prop("ShiftWithParent", dkBoolean, A::RW, &TppPrintable::ShiftWithParent, &TppPrintable::SetShiftWithParent);
    b.prop("SpaceUsed", dkInteger, A::R, &TppPrintable::SpaceUsed);
    b.prop("spHeight", dkInteger, A::RW, &TppPrintable::spHeight, &TppPrintable::SetspHeight);
    b.prop("spLeft", dkInteger, A::RW, &TppPrintable::spLeft, &TppPrintable::SetspLeft);
    b.prop("spTop", dkInteger, A::RW, &TppPrintable::spTop, &TppPrintable::SetspTop);
    b.prop("spWidth", dkInteger, A::RW, &TppPrintable::spWidth, &TppPrintable::SetspWidth);
    b.prop("StretchWithParent", dkBoolean, A::RW, &TppPrintable::StretchWithParent, &TppPrintable::SetStretchWithParent);
    b.prop("Text", dkString, A::RW, &TppPrintable::GetText, &TppPrintable::SetText);
    b.prop("Top", dkSingle, A::RW, &TppPrintable::Top, &TppPrintable::SetTop);
    b.enumProp("Units", "TppUnitType", A::RW, &TppPrintable::Units, &TppPrintable::SetUnits);
    b.prop("Visible", dkBoolean, A::RW, &TppPrintable::Visible, &TppPrintable::SetVisible);
    b.prop("Width", dkSingle, A::RW, &TppPrintable::Width, &TppPrintable::SetWidth);
    b.prop("WordWrap", dkBoolean, A::RW, &TppPrintable::WordWrap, &TppPrintable::SetWordWrap);
    b.prop("ZOrder", dkInteger, A::R, &TppPrintable::ZOrder);
}

// Adds what a printable gains by standing in a band: the band, its neighbours and its region.
// Index and Parent repeat names from the relative's table because a component answers them through
// other accessors.
TRA_DEFINE_DESCRIPTOR(TraTppComponentRTTI, TppComponent)
{
    b.classProp("Band", TppBand::staticClassInfo(), A::RW, &TppComponent::Band, &TppComponent::SetBand);
    b.enumProp("BandType", "TppBandType", A::R, &TppComponent::BandType);
    b.prop("GroupNo", dkInteger, A::R, &TppComponent::GroupNo);
    b.prop("Index", dkInteger, A::R, &TppComponent::GetIndex);
    // Described as a vcl::Component, where the relative's row gives a TppRelative, so a script
    // reading a component's parent gets the wider class. The row has no setter of its own; the one
    // for this name stands in the relative's table.
    b.classProp("Parent", vcl::Component::staticClassInfo(), A::RWritten, &TppComponent::GetParent);
    b.prop("ParentDataPipeline", dkBoolean, A::RW, &TppComponent::ParentDataPipeline, &TppComponent::SetParentDataPipeline);
    b.prop("ParentIndex", dkInteger, A::R, &TppComponent::GetParentIndex);
    b.classProp("NextSibling", TppComponent::staticClassInfo(), A::R, &TppComponent::GetNextSibling);
    // The lambda fixes the value's type to TppComponent, the class the row names, and leaves any
    // conversion to SetRegion's own parameter type to the call inside it.
    b.classProp("Region", TppComponent::staticClassInfo(), A::RW, &TppComponent::Region,
                [](TppComponent *c, TppComponent *aRegion) { c->SetRegion(aRegion); });
    // RWritten rows are described as read-only and yet take a write, which here reaches
    // SetResetGroup. Turning this into a plain R row would cut off scripts that assign the group.
    b.classProp("ResetGroup", TppGroup::staticClassInfo(), A::RWritten, &TppComponent::ResetGroup,
                [](TppComponent *c, TppGroup *aGroup) { c->SetResetGroup(aGroup); });
    // The names given to appends are plain text that must match a row's name letter by letter.
    // Renaming a row means changing it here too, and the compiler will not notice if that is
    // forgotten.
    b.appends({"Band"});
}

// KeepTogether and KeptTogether differ by one letter but not in role alone: the first is a setting
// with a setter, the second can only be read. Apart from KeepTogether, ShiftRelativeTo and
// Stretch, the rows give a script no way to write.
TRA_DEFINE_DESCRIPTOR(TraTppStretchableRTTI, TppStretchable)
{
    b.prop("CurrentPosition", dkInteger, A::R, &TppStretchable::CurrentPosition);
    b.prop("KeepTogether", dkBoolean, A::RW, &TppStretchable::KeepTogether, &TppStretchable::SetKeepTogether);
    b.prop("KeptTogether", dkBoolean, A::R, &TppStretchable::KeptTogether);
    b.prop("mmBottomOffset", dkInteger, A::R, &TppStretchable::mmBottomOffset);
    b.prop("mmOverFlowOffset", dkInteger, A::R, &TppStretchable::mmOverFlowOffset);
    b.prop("mmStopPosition", dkInteger, A::R, &TppStretchable::mmStopPosition);
    b.prop("PageBottom", dkInteger, A::R, &TppStretchable::PageBottom);
    b.prop("PartialAdjustment", dkInteger, A::R, &TppStretchable::PartialAdjustment);
    b.prop("PartialGeneration", dkBoolean, A::R, &TppStretchable::PartialGeneration);
    b.prop("ShifterCount", dkInteger, A::R, &TppStretchable::ShifterCount);
    b.classProp("ShiftRelativeTo", TppStretchable::staticClassInfo(), A::RW, &TppStretchable::ShiftRelativeTo,
                &TppStretchable::SetShiftRelativeTo);
    b.prop("Stretch", dkBoolean, A::RW, &TppStretchable::Stretch, &TppStretchable::SetStretch);
}

// In the header this descriptor descends from the cacheable one and not from the printable one.
// Caption, Height, Visible, Units and the mm and sp sizes therefore need rows of their own here,
// even though the printable table has rows of the same names.
TRA_DEFINE_DESCRIPTOR(TraTppBandRTTI, TppBand)
{
    b.event("AfterGenerate", 25);
    b.event("AfterPrint", 23);
    b.event("BeforeGenerate", 26);
    b.event("BeforePrint", 24);
    b.prop("Caption", dkString, A::RW, &TppBand::Caption, &TppBand::SetCaption);
    // CaptionIndex and DrawPage are described as read-only, but both keep their setters, so an
    // assignment in a script still takes effect through SetCaptionIndex and SetDrawPage.
    b.prop("CaptionIndex", dkInteger, A::RWritten, &TppBand::CaptionIndex, &TppBand::SetCaptionIndex);
    b.prop("DrawPage", dkBoolean, A::RWritten, &TppBand::DrawPage, &TppBand::SetDrawPage);
    b.prop("Height", dkSingle, A::RW, &TppBand::Height, &TppBand::SetHeight);
    b.prop("Index", dkInteger, A::R, &TppBand::GetIndex);
    // The band holds no such flag; the answer comes from comparing it with the engine's LastBand.
    // The tests run left to right, so a band without a report, with a report that is not a
    // TppCustomReport, or with a report lacking an engine reads as false instead of following a
    // null pointer.
    b.prop("LastBand", dkBoolean, A::R, [](TppBand *band) {
        auto *report = dynamic_cast<TppCustomReport *>(band->Report());
        return report && report->Engine() && report->Engine()->LastBand() == band;
    });
    // The mm rows of a band are marked RWNotWritten and have no setter, unlike the plain R used
    // for the same names on a printable. To change a band's height a script writes Height or
    // spHeight, which do have setters.
    b.prop("mmBottomOffset", dkInteger, A::RWNotWritten, &TppBand::mmBottomOffset);
    b.prop("mmHeight", dkInteger, A::RWNotWritten, &TppBand::mmHeight);
    b.prop("mmPrintPosition", dkInteger, A::RWNotWritten, &TppBand::mmPrintPosition);
    b.prop("mmTop", dkInteger, A::RWNotWritten, &TppBand::mmTop);
    b.prop("mmWidth", dkInteger, A::RWNotWritten, &TppBand::mmWidth);
    b.prop("ObjectCount", dkInteger, A::R, &TppBand::ObjectCount);
    b.enumProp("PrintHeight", "TppPrintHeightType", A::RW, &TppBand::PrintHeight, &TppBand::SetPrintHeight);
    b.prop("Rank", dkString, A::R, &TppBand::GetRank);
    // Report() yields a wider type than the row promises, so the getter narrows it with
    // dynamic_cast. A report of another kind, or none, reads as null. The setter's lambda takes a
    // TppCustomReport, in line with the class the row names.
    b.classProp("Report", TppCustomReport::staticClassInfo(), A::RW,
                [](TppBand *band) { return dynamic_cast<TppCustomReport *>(band->Report()); },
                [](TppBand *band, TppCustomReport *aReport) { band->SetReport(aReport); });
    b.prop("Save", dkBoolean, A::RW, &TppBand::Save, &TppBand::SetSave);
    b.prop("SaveCount", dkInteger, A::R, &TppBand::SaveCount);
    b.prop("spHeight", dkInteger, A::RW, &TppBand::spHeight, &TppBand::SetspHeight);
    b.prop("spTop", dkInteger, A::RW, &TppBand::spTop, &TppBand::SetspTop);
    b.prop("spWidth", dkInteger, A::RWNotWritten, &TppBand::spWidth);
    b.enumProp("Units", "TppUnitType", A::RWNotWritten, &TppBand::Units);
    b.prop("VariableCount", dkInteger, A::R, &TppBand::VariableCount);
    b.prop("Visible", dkBoolean, A::RW, &TppBand::Visible, &TppBand::SetVisible);
    // The index comes from the script, so it is checked before Objects is called. ObjectCount is
    // read on each access, which keeps the limit right when components have come or gone since the
    // last one.
    b.indexed("Objects", dkClass, &TppComponent::staticClassInfo(), [](TppBand *band, int i) {
        tra::checkIndex(i, band->ObjectCount());
        return band->Objects(i);
    });
    // Objects, Saves and Variables have separate lengths, and each lambda must check against its
    // own count. With five objects and two saves, index 3 fits Objects but has to be refused for
    // Saves.
    b.indexed("Saves", dkClass, &TppComponent::staticClassInfo(), [](TppBand *band, int i) {
        tra::checkIndex(i, band->SaveCount());
        return band->Saves(i);
    });
    b.indexed("Variables", dkClass, &TppComponent::staticClassInfo(), [](TppBand *band, int i) {
        tra::checkIndex(i, band->VariableCount());
        return band->Variables(i);
    });
    b.appends({"Objects", "ObjectCount", "Report", "Variables", "VariableCount"});
}

// These members reach the reports as well, since the custom report's descriptor names this one as
// its parent. Dialogs, devices, the printer and the publisher are rows without a setter, while the
// switches that decide which dialogs are shown can be written.
TRA_DEFINE_DESCRIPTOR(TraTppProducerRTTI, TppProducer)
{
    b.event("AfterPrint", 0);
    b.event("BeforePrint", 1);
    b.event("OnCancel", 2);
    b.event("OnCancelDialogClose", 4);
    b.event("OnCancelDialogCreate", 3);
    b.event("OnPreviewFormClose", 6);
    b.event("OnPreviewFormCreate", 5);
    b.event("OnPrintDialogClose", 8);
    b.event("OnPrintDialogCreate", 7);
    // Parameter fields are filled by position: name, kind, class, enum type name and then two
    // flags. The null class and the empty QString hold their places so that the last true lands in
    // the sixth field.
    b.event("OnSaveText", 9, {{"Text", dkString, nullptr, QString(), false, true}});
    using P = TppProducer;
    b.prop("AllowPrintToArchive", dkBoolean, A::RW, &P::AllowPrintToArchive, &P::setAllowPrintToArchive);
    b.prop("AllowPrintToFile", dkBoolean, A::RW, &P::AllowPrintToFile, &P::setAllowPrintToFile);
    b.prop("ArchiveFileName", dkString, A::RW, &P::ArchiveFileName, &P::setArchiveFileName);
    b.classProp("CancelDialog", TppCustomCancelDialog::staticClassInfo(), A::R, &P::CancelDialog);
    b.prop("Converted", dkBoolean, A::R, &P::Converted);
    b.prop("ConvertedFromPre40", dkBoolean, A::R, &P::ConvertedFromPre40);
    b.prop("CurrentPage", dkInteger, A::R, &P::CurrentPage);
    b.prop("DeviceType", dkString, A::RW, &P::DeviceType, &P::SetDeviceType);
    b.prop("EnableProcessMessages", dkBoolean, A::RWNotWritten, &P::EnableProcessMessages);
    b.classPropNamed("FileDevice", "TppFileDevice", A::R, &P::FileDevice);
    b.classProp("Icon", vcl::Icon::staticClassInfo(), A::RWNotWritten, &P::Icon);
    b.enumProp("Language", "TppLanguageType", A::RWritten, &P::Language, &P::SetLanguage);
    b.prop("LanguageIndex", dkInteger, A::R, &P::LanguageIndex);
    b.prop("ModalCancelDialog", dkBoolean, A::RW, &P::ModalCancelDialog, &P::setModalCancelDialog);
    b.prop("ModalPreview", dkBoolean, A::RW, &P::ModalPreview, &P::setModalPreview);
    b.classProp("PreviewForm", TppCustomPreviewer::staticClassInfo(), A::R, &P::PreviewForm);
    b.classProp("PrintDialog", TppCustomPrintDialog::staticClassInfo(), A::R, &P::PrintDialog);
    b.classProp("Printer", TppPrinter::staticClassInfo(), A::R, &P::Printer);
    b.classPropNamed("PrinterDevice", "TppPrinterDevice", A::R, &P::PrinterDevice);
    // R keeps a script from putting another setup object here, not from changing the setup.
    // Copies, margins, paper and the rest are writable through the rows of the printer setup's own
    // table.
    b.classProp("PrinterSetup", TppPrinterSetup::staticClassInfo(), A::R, &P::PrinterSetup);
    b.prop("Printing", dkBoolean, A::R, &P::Printing);
    b.prop("Producing", dkBoolean, A::R, &P::Producing);
    b.classProp("Publisher", TppPublisher::staticClassInfo(), A::R, &P::Publisher);
    b.prop("SavePrinterSetup", dkBoolean, A::RW, &P::SavePrinterSetup, &P::setSavePrinterSetup);
    b.prop("ShowAutoSearchDialog", dkBoolean, A::RW, &P::ShowAutoSearchDialog, &P::setShowAutoSearchDialog);
    b.prop("ShowCancelDialog", dkBoolean, A::RW, &P::ShowCancelDialog, &P::setShowCancelDialog);
    b.prop("ShowPrintDialog", dkBoolean, A::RW, &P::ShowPrintDialog, &P::setShowPrintDialog);
    b.prop("TextFileName", dkString, A::RW, &P::TextFileName, &P::setTextFileName);
    b.enumProp("TextFileType", "TppFileType", A::RW, &P::TextFileType, &P::setTextFileType);
    b.prop("Version", dkString, A::R, &P::Version);
    b.prop("VersionNo", dkInteger, A::R, &P::VersionNo);
    // Cancel takes nothing from the script, so the member pointer is enough. Methods with
    // arguments need a list of parameters and a lambda that unpacks them, as GetBand does further
    // down.
    b.method("Cancel", &TppProducer::Cancel);
}

// Draws on two sources: settings and counts come from the report itself, while run-time facts such
// as the current column or the print time are fetched from its engine. When adding a row, check
// which of the two holds the value.
TRA_DEFINE_DESCRIPTOR(TraTppCustomReportRTTI, TppCustomReport)
{
    b.event("OnEndColumn", 15);
    b.event("OnEndFirstPass", 16);
    b.event("OnEndPage", 17);
    b.event("OnEndSecondPass", 18);
    const vcl::ClassInfo *object = &vcl::Object::staticClassInfo();
    // The two dialog and command objects stop at the class field, while the two booleans go on to
    // the sixth field, like Text in OnSaveText. The handler's parameters follow this order, so the
    // entries must not be rearranged.
    b.event("OnNoData", 87,
            {{"aDialog", dkClass, object}, {"aShowDialog", dkBoolean, nullptr, QString(), false, true},
             {"aDrawCommand", dkClass, object}, {"aAddDrawCommand", dkBoolean, nullptr, QString(), false, true}});
    b.event("OnStartColumn", 19);
    b.event("OnStartFirstPass", 20);
    b.event("OnStartPage", 21);
    b.event("OnStartSecondPass", 22);
    // Shared by the rows whose value belongs to the engine. The lambdas capture this helper, not
    // an engine, so each read asks the report for the engine it has at that moment.
    auto engine = [](TppCustomReport *r) { return r->Engine(); };
    // AbsolutePage is a second name for AbsolutePageNo; both ask the engine for the same number.
    // The pair must stay in step, as a script may use either.
    b.prop("AbsolutePage", dkInteger, A::R, [engine](TppCustomReport *r) { return engine(r)->AbsolutePageNo(); });
    b.prop("AbsolutePageCount", dkInteger, A::R, [engine](TppCustomReport *r) { return engine(r)->AbsolutePageCount(); });
    b.prop("AbsolutePageNo", dkInteger, A::R, [engine](TppCustomReport *r) { return engine(r)->AbsolutePageNo(); });
    using R = TppCustomReport;
    b.prop("AutoStop", dkBoolean, A::RW, &R::AutoStop, &R::SetAutoStop);
    b.prop("BandCount", dkInteger, A::R, &R::BandCount);
    b.classProp("ColumnPositions", vcl::Strings::staticClassInfo(), A::RW, &R::ColumnPositions, &R::SetColumnPositions);
    b.prop("Columns", dkInteger, A::RW, &R::Columns, &R::SetColumns);
    b.prop("ColumnWidth", dkSingle, A::RW, &R::ColumnWidth, &R::SetColumnWidth);
    b.prop("CurrentColumn", dkInteger, A::R, [engine](R *r) { return engine(r)->CurrentColumn(); });
    b.classProp("DataPipeline", TppDataPipeline::staticClassInfo(), A::RW, &R::DataPipeline, &R::SetDataPipeline);
    b.prop("DonePrinting", dkBoolean, A::R, [engine](R *r) { return engine(r)->DonePrinting(); });
    b.classProp("Engine", TppCustomEngine::staticClassInfo(), A::R, &R::Engine);
    b.prop("FirstPass", dkBoolean, A::R, &R::FirstPass);
    b.prop("GroupCount", dkInteger, A::R, &R::GroupCount);
    b.classProp("MainReport", TppCustomReport::staticClassInfo(), A::R, &R::MainReport);
    b.prop("mmColumnWidth", dkInteger, A::R, &R::mmColumnWidth);
    b.prop("Modified", dkBoolean, A::RWNotWritten, &R::Modified);
    // Page and PageNo likewise share one accessor, R::PageNo, which is asked of the report and not
    // of the engine.
    b.prop("Page", dkInteger, A::R, &R::PageNo);
    b.prop("PageBandCount", dkInteger, A::R, [engine](R *r) { return engine(r)->PageBandCount(); });
    b.prop("PageCount", dkInteger, A::R, &R::PageCount);
    b.prop("PageLimit", dkInteger, A::RW, &R::PageLimit, &R::SetPageLimit);
    b.prop("PageNo", dkInteger, A::R, &R::PageNo);
    b.classProp("ParentReport", TppCustomReport::staticClassInfo(), A::R, &R::ParentReport);
    b.enumProp("PassSetting", "TppPassSettingType", A::RW, &R::PassSetting, &R::SetPassSetting);
    b.prop("PrintDateTime", dkDateTime, A::R, [engine](R *r) { return engine(r)->PrintDateTime(); });
    b.prop("PrintingAsSubReport", dkBoolean, A::R, &R::PrintingAsSubReport);
    b.prop("ReportBandCount", dkInteger, A::R, [engine](R *r) { return engine(r)->ReportBandCount(); });
    b.classProp("ReportDesigner", vcl::Form::staticClassInfo(), A::R, &R::ReportDesigner);
    b.prop("SaveAsTemplate", dkBoolean, A::RW, &R::SaveAsTemplate, &R::SetSaveAsTemplate);
    b.prop("SecondPass", dkBoolean, A::R, &R::SecondPass);
    b.prop("spColumnWidth", dkInteger, A::R, &R::spColumnWidth);
    b.classProp("Template", TppReportTemplate::staticClassInfo(), A::RWNotWritten, &R::Template);
    b.enumProp("Units", "TppUnitType", A::RW, &R::Units, &R::SetUnits);
    // Bands and Groups follow the band table's pattern: the report's own count is checked first,
    // then the element is fetched by the same index.
    b.indexed("Bands", dkClass, &TppBand::staticClassInfo(), [](TppCustomReport *r, int i) {
        tra::checkIndex(i, r->BandCount());
        return r->Bands(i);
    });
    b.indexed("Groups", dkClass, &TppGroup::staticClassInfo(), [](TppCustomReport *r, int i) {
        tra::checkIndex(i, r->GroupCount());
        return r->Groups(i);
    });
    // The three entries take the places 0, 1 and 2 that the lambda uses. Result is listed last
    // like a parameter, because the answer goes back through the same list.
    b.method("GetBand",
             {{"BandType", dkEnum, nullptr, "TppBandType"}, {"GroupIndex", dkInteger}, {"Result", dkClass, &TppBand::staticClassInfo()}},
             [](TppCustomReport *r, TraParamList &p) {
                 // The type is read into a byte and starts at 0, so it holds a defined value
                 // before GetParamValue is called.
                 uint8_t type = 0;
                 p.GetParamValue(0, type);
                 // Band types run up to 9 here. A script passing 9 gets the band for that type and
                 // group index, while 10 gives null without GetBand being called or the group
                 // index being read. A new band type beyond 9 needs this limit raised.
                 vcl::Object *band = type <= 9 ? r->GetBand(TppBandTypeNo(type), tra::argInt(p, 1)) : nullptr;
                 // The band is stored as a vcl::Object pointer in place 2, that of Result. Adding
                 // a parameter before Result means moving this number as well.
                 p.SetParamValue(2, band);
             });
    b.method("PageLimitReached", &R::PageLimitReached);
    b.method("Stop", &R::Stop);
    // Of the paired names, PageNo and AbsolutePageNo are listed here and Page and AbsolutePage are
    // not.
    b.appends({"AbsolutePageNo", "AbsolutePageCount", "Bands", "BandCount", "CurrentColumn", "FirstPass", "Groups",
               "GroupCount", "MainReport", "PageNo", "PageBandCount", "PageCount", "PrintDateTime", "ReportBandCount",
               "SecondPass", "Stop", "PageLimitReached"});
    // Takes the event by its name, not by a number as the event rows do.
    b.removesEvents({"OnPrintingComplete"});
}

// Lets a script read the data and its place in it, but not move it: there are no rows for going to
// the next or first record. SkipWhenNoRecords and Visible are the two properties with a setter.
TRA_DEFINE_DESCRIPTOR(TraTppDataPipelineRTTI, TppDataPipeline)
{
    b.event("OnClose", 47);
    b.event("OnDataChange", 41);
    b.event("OnFirst", 42);
    b.event("OnGotoBookmark", 40);
    b.event("OnLast", 45);
    b.event("OnMasterRecordPositionChange", 38);
    b.event("OnNext", 43);
    b.event("OnOpen", 46);
    b.event("OnPrior", 44);
    b.event("OnRecordPositionChange", 37);
    b.event("OnTraversal", 39);
    b.prop("Active", dkBoolean, A::R, &TppDataPipeline::GetActive);
    b.prop("BOF", dkBoolean, A::R, &TppDataPipeline::GetBOF);
    b.classProp("CurrentField", TppField::staticClassInfo(), A::R, &TppDataPipeline::GetCurrentField);
    b.prop("DataTraversed", dkBoolean, A::R, &TppDataPipeline::DataTraversed);
    // The data view is described just as a vcl::Component, so the row promises no more of it than
    // that class offers.
    b.classProp("DataView", vcl::Component::staticClassInfo(), A::R, &TppDataPipeline::GetDataView);
    b.prop("EOF", dkBoolean, A::R, &TppDataPipeline::GetEOF);
    b.prop("FieldCount", dkInteger, A::R, &TppDataPipeline::GetFieldCount);
    b.prop("FirstRecord", dkBoolean, A::R, &TppDataPipeline::FirstRecord);
    b.prop("LastRecord", dkBoolean, A::R, &TppDataPipeline::LastRecord);
    b.prop("LinkCount", dkInteger, A::R, &TppDataPipeline::GetLinkCount);
    b.classProp("MasterDataPipeline", TppDataPipeline::staticClassInfo(), A::RWNotWritten,
                &TppDataPipeline::MasterDataPipeline);
    b.prop("NoRecords", dkBoolean, A::R, &TppDataPipeline::NoRecords);
    b.prop("SkipWhenNoRecords", dkBoolean, A::RW, &TppDataPipeline::SkipWhenNoRecords, &TppDataPipeline::SetSkipWhenNoRecords);
    b.prop("TraversalCount", dkInteger, A::R, &TppDataPipeline::TraversalCount);
    b.prop("Visible", dkBoolean, A::RW, &TppDataPipeline::Visible, &TppDataPipeline::SetVisible);
    // FieldObjects is indexed by a field's name, which is why the index name and dkString are
    // given at the end. There is no count to check such a key against, so the accessor is passed
    // directly; Fields below reaches fields by number and does check.
    b.indexed("FieldObjects", dkClass, &TppField::staticClassInfo(), &TppDataPipeline::GetFieldObjects,
              QStringLiteral("FieldName"), dkString);
    b.indexed("Fields", dkClass, &TppField::staticClassInfo(), [](TppDataPipeline *d, int i) {
        tra::checkIndex(i, d->GetFieldCount());
        return d->GetField(i);
    });
    // The pipeline's default indexed property: an empty member name stands for it.
    b.indexed("FieldValues", dkVariant, nullptr, &TppDataPipeline::GetFieldValues, QStringLiteral("FieldName"), dkString)
        .isDefault();
    b.indexed("Links", dkClass, &TppMasterFieldLink::staticClassInfo(), [](TppDataPipeline *d, int i) {
        tra::checkIndex(i, d->GetLinkCount());
        return d->GetLink(i);
    });
    // The method form of a lookup by name: the name is taken from place 0 and the variant goes
    // back in place 1, the place of Result.
    b.method("GetFieldValue", {{"FieldName", dkString}, {"Result", dkVariant}}, [](TppDataPipeline *d, TraParamList &p) {
        p.SetParamValue(1, d->GetFieldValue(tra::argString(p, 0)));
    });
    b.appends({"FieldObjects", "FieldValues", "GetFieldValue", "FirstRecord", "LastRecord", "NoRecords"});
}

// No row has a setter, so through this table a script can read a field but not change it.
// AsDouble, AsString and AsPicture offer one field under different kinds, Value offers it as a
// variant, and IsNull lets a script test for a missing value first.
TRA_DEFINE_DESCRIPTOR(TraTppFieldRTTI, TppField)
{
    b.prop("AsDouble", dkDouble, A::R, &TppField::AsDouble);
    b.classProp("AsPicture", vcl::Picture::staticClassInfo(), A::R, &TppField::AsPicture);
    b.prop("AsString", dkString, A::R, &TppField::AsString);
    b.classProp("DataPipeline", TppDataPipeline::staticClassInfo(), A::R, &TppField::DataPipeline);
    b.prop("IsNull", dkBoolean, A::R, &TppField::IsNull);
    b.prop("Value", dkVariant, A::R, &TppField::Value);
    b.appends({"AsDouble", "AsPicture", "AsString", "IsNull", "DataPipeline", "Value"});
}

// The descriptors of the model's classes enter the registry once those classes stand, in the
// order of their units.
void ppRTTIReportInitialize();
// Both functions are defined in core/ppRTTI_Report.cpp and declared here by hand. A change to
// either signature has to be made in both places, or the program will not link.
void ppRTTIReportFinalize();

// A new table needs a line here and a matching one in ppRTTICoreFinalize. The order is not parents
// first: the stretchable's table goes in before the component's, which is its parent in the
// header, so registration must not count on a parent being there already.
void ppRTTICoreInitialize()
{
    ppRegisterRTTI(TraTppCommunicatorRTTI::instance());
    ppRegisterRTTI(TraTppRelativeRTTI::instance());
    ppRegisterRTTI(TraTppCacheableRTTI::instance());
    ppRegisterRTTI(TraTppPrintableRTTI::instance());
    ppRegisterRTTI(TraTppStretchableRTTI::instance());
    ppRegisterRTTI(TraTppProducerRTTI::instance());
    ppRegisterRTTI(TraTppDataPipelineRTTI::instance());
    ppRegisterRTTI(TraTppFieldRTTI::instance());
    ppRegisterRTTI(TraTppCustomReportRTTI::instance());
    ppRegisterRTTI(TraTppBandRTTI::instance());
    ppRegisterRTTI(TraTppComponentRTTI::instance());
    // Comes last, so the tables above are registered before those for band kinds, groups and
    // banded reports.
    ppRTTIReportInitialize();
}

// Works through the same list as ppRTTICoreInitialize and in the same direction, not in reverse. A
// table registered above but left out here would stay in the registry after this has run.
void ppRTTICoreFinalize()
{
    ppUnRegisterRTTI(TraTppCommunicatorRTTI::instance());
    ppUnRegisterRTTI(TraTppRelativeRTTI::instance());
    ppUnRegisterRTTI(TraTppCacheableRTTI::instance());
    ppUnRegisterRTTI(TraTppPrintableRTTI::instance());
    ppUnRegisterRTTI(TraTppStretchableRTTI::instance());
    ppUnRegisterRTTI(TraTppProducerRTTI::instance());
    ppUnRegisterRTTI(TraTppDataPipelineRTTI::instance());
    ppUnRegisterRTTI(TraTppFieldRTTI::instance());
    ppUnRegisterRTTI(TraTppCustomReportRTTI::instance());
    ppUnRegisterRTTI(TraTppBandRTTI::instance());
    ppUnRegisterRTTI(TraTppComponentRTTI::instance());
    // The report tables go last here too, so they are still registered while the foundation tables
    // are being taken out.
    ppRTTIReportFinalize();
}
