// components/ppCtrls_RTTI_More.cpp
// What a script sees of images, lines and shapes, DB calcs, variables, regions, memos and
// subreports.
#include "components/ppCtrls_RTTI.h"

#include "components/ppCtrls_Graphic.h"
#include "components/ppMemo.h"
#include "components/ppRegion.h"
#include "components/ppSubRpt.h"
#include "components/ppVar.h"
#include "core/ppReport.h"
#include "output/ppDrwCmd.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StringList.h"
#include "platform/vcl/Streams.h"

using A = TraAccess;

// Tells the script engine which properties, methods and events the report components offer, and
// through which accessors each one is reached. A descriptor body pairs a script name with a value
// kind, an access mode and a getter, plus a setter where writing is allowed; small lambdas stand
// in where the C++ types and the script's types differ. The quoted names are what scripts use, and
// they need not match the C++ names: Clear runs Reset and Divisor reads Count.
// ppCtrlsRTTIMoreInitialize puts the shared descriptor instances into the registry and
// ppCtrlsRTTIMoreFinalize takes the same ones out.
TRA_DEFINE_DESCRIPTOR(TraTppCustomImageRTTI, TppCustomImage)
{
    using I = TppCustomImage;
    b.prop("Center", dkBoolean, A::RW, &I::Center, &I::SetCenter);
    b.prop("DirectDraw", dkBoolean, A::RW, &I::DirectDraw, &I::SetDirectDraw);
    b.prop("MaintainAspectRatio", dkBoolean, A::RW, &I::MaintainAspectRatio, &I::SetMaintainAspectRatio);
    b.prop("Stretch", dkBoolean, A::RW, &I::Stretch, &I::SetStretch);
    b.prop("Transparent", dkBoolean, A::RW, &I::Transparent, &I::SetTransparent);
}

TRA_DEFINE_DESCRIPTOR(TraTppDBImageRTTI, TppDBImage)
{
    // The picture travels as an object parameter, so its class info goes along with the kind; a
    // plain dkClass would not say which class the handler receives.
    b.event("OnGetPicture", 69, {{"aPicture", dkClass, &vcl::Picture::staticClassInfo()}});
}

TRA_DEFINE_DESCRIPTOR(TraTppCustomGraphicRTTI, TppCustomGraphic)
{
    using G = TppCustomGraphic;
    b.classProp("Brush", vcl::BrushObject::staticClassInfo(), A::RW, &G::Brush, &G::SetBrush);
    b.classProp("Pen", vcl::PenObject::staticClassInfo(), A::RW, &G::Pen, &G::SetPen);
}

TRA_DEFINE_DESCRIPTOR(TraTppLineRTTI, TppLine)
{
    // The enum is given by its type name in text, so a misspelt name is not caught by the
    // compiler.
    b.enumProp("Position", "TppLinePositionType", A::RW, &TppLine::Position, &TppLine::SetPosition);
    b.enumProp("Style", "TppLineStyleType", A::RW, &TppLine::Style, &TppLine::SetStyle);
}

TRA_DEFINE_DESCRIPTOR(TraTppShapeRTTI, TppShape)
{
    b.enumProp("Shape", "TShapeType", A::RW, &TppShape::Shape, &TppShape::SetShape);
}

TRA_DEFINE_DESCRIPTOR(TraTppDBCalcRTTI, TppDBCalc)
{
    using C = TppDBCalc;
    // The script name differs from the C++ one: Clear runs Reset on the calc.
    b.method("Clear", &C::Reset);
    // The result is an ordinary entry in the parameter list and comes after the arguments. With no
    // arguments it sits in slot 0; a new argument placed before it would shift the index used in
    // the lambda.
    b.method("GetLookAheadKey", {{"Result", dkString}},
             [](C *c, TraParamList &p) { p.SetParamValue(0, c->LookAheadKey()); })
        .paramsNotInRecord();
    // Here the key takes slot 0 and the result slot 1, and the two indexes in the lambda must
    // follow the order of this list.
    b.method("GetLookAheadValue", {{"aLookAheadKey", dkString, nullptr, QString(), true}, {"Result", dkString}},
             [](C *c, TraParamList &p) {
                 // The text stays "0" when the calc has no look-ahead list or the list has no
                 // entry for the key, so a script that goes on to calculate with the result still
                 // gets a number.
                 QString text = QStringLiteral("0");
                 if (TppLookAheadList *list = c->LookAheadList())
                     if (TppDrawVariable *entry = list->Find(tra::argString(p, 0)))
                         text = entry->Text();
                 p.SetParamValue(1, text);
             })
        .paramsNotInRecord();
    b.enumProp("DBCalcType", "TppDBCalcType", A::RW, &C::DBCalcType, &C::SetDBCalcType);
    // The number of values accumulated since the last reset; a script may set it, as it may set
    // the aggregate (a number taken from the variant), and the calc goes on from there.
    b.prop("Divisor", dkDouble, A::RW, &C::Count, &C::SetCount);
    // The setter turns the variant into a double. A text such as "12.5" arrives as 12.5, while one
    // that is not a number arrives as 0.
    b.prop("Value", dkVariant, A::RWritten, [](C *c) { return QVariant(c->Value()); },
           [](C *c, const QVariant &v) { c->SetValue(v.toDouble()); });
    b.event("OnCalc", 33);
    b.appends({"Value", "Clear", "GetLookAheadKey", "GetLookAheadValue"});
}

TRA_DEFINE_DESCRIPTOR(TraTppVariableRTTI, TppVariable)
{
    using V = TppVariable;
    // One parameter description serves both events below, so OnCalc and OnReset handlers have the
    // same signature and a change here alters both.
    const std::vector<TraParamSpec> value = {{"Value", dkVariant, nullptr, QString(), false, true}};
    b.event("OnCalc", 33, value);
    b.event("OnReset", 34, value);
    b.prop("AsBoolean", dkBoolean, A::RW, &V::AsBoolean, &V::SetAsBoolean);
    // The character crosses as one Latin-1 byte. A character above U+00FF, such as U+20AC, has no
    // such byte and reads as 0; the setter narrows the script's integer back to one byte in the
    // same way.
    b.prop("AsChar", dkChar, A::RW, [](V *v) { return char(v->AsChar().toLatin1()); },
           [](V *v, int c) { v->SetAsChar(QChar::fromLatin1(char(c))); });
    // Currency crosses as a whole number of ten-thousandths. A script value of 12.34 arrives in
    // the setter as 123400 units and is divided back to 12.34; the getter must deliver the same
    // scale.
    b.prop("AsCurrency", dkCurrency, A::RW, &V::AsCurrencyUnits,
           [](V *v, qint64 units) { v->SetAsCurrency(double(units) / 10000.0); });
    b.prop("AsDateTime", dkDateTime, A::RW, &V::AsDateTime, &V::SetAsDateTime);
    // AsDate, AsTime and AsDateTime share one getter and one setter and differ only in the kind
    // told to the script. No date or time part is cut off at this point.
    b.prop("AsDate", dkDate, A::RW, &V::AsDateTime, &V::SetAsDateTime);
    b.prop("AsDouble", dkDouble, A::RW, &V::AsDouble, &V::SetAsDouble);
    // The extended value is passed as a double in both directions, so a script sees no more than
    // double precision.
    b.prop("AsExtended", dkExtended, A::RW, [](V *v) { return double(v->AsExtended()); },
           [](V *v, double x) { v->SetAsExtended(x); });
    b.prop("AsInteger", dkInteger, A::RW, &V::AsInteger, &V::SetAsInteger);
    b.prop("AsSingle", dkSingle, A::RW, &V::AsSingle, &V::SetAsSingle);
    b.prop("AsString", dkString, A::RW, &V::AsString, &V::SetAsString);
    b.prop("AsTime", dkTime, A::RW, &V::AsDateTime, &V::SetAsDateTime);
    // Typed as TppCommunicator, the base that events and notifications are sent through, so the
    // property is not limited to one kind of component.
    b.classProp("CalcComponent", TppCommunicator::staticClassInfo(), A::RW, &V::CalcComponent, &V::SetCalcComponent);
    b.prop("CalcOrder", dkInteger, A::RW, &V::CalcOrder, &V::SetCalcOrder);
    b.enumProp("CalcType", "TppVarEventType", A::RW, &V::CalcType, &V::SetCalcType);
    b.enumProp("DataType", "TppDataType", A::RW, &V::DataType, &V::SetDataType);
    b.classProp("ResetComponent", TppCommunicator::staticClassInfo(), A::RW, &V::ResetComponent, &V::SetResetComponent);
    b.enumProp("ResetType", "TppVarEventType", A::RW, &V::ResetType, &V::SetResetType);
    b.prop("Value", dkVariant, A::RW, &V::Value, [](V *v, const QVariant &x) { v->SetValue(x); });
    b.appends({"AsBoolean", "AsChar", "AsCurrency", "AsDateTime", "AsDate", "AsDouble", "AsExtended", "AsInteger",
               "AsSingle", "AsString", "AsTime", "Value"});
    b.removesEvents({"OldOnCalc"});
}

TRA_DEFINE_DESCRIPTOR(TraTppSystemVariableRTTI, TppSystemVariable)
{
    b.enumProp("VarType", "TppVarType", A::RWritten, &TppSystemVariable::VarType, &TppSystemVariable::SetVarType);
}

TRA_DEFINE_DESCRIPTOR(TraTppCustomRegionRTTI, TppCustomRegion)
{
    using R = TppCustomRegion;
    b.classProp("Brush", vcl::BrushObject::staticClassInfo(), A::RW, &R::Brush, &R::SetBrush);
    b.prop("ObjectCount", dkInteger, A::R, &R::ObjectCount);
    // The index comes from the script, so it is tested against the current ObjectCount before
    // Object sees it. The test has to stay ahead of the access.
    b.indexed("Objects", dkClass, &TppComponent::staticClassInfo(), [](R *r, int i) {
        tra::checkIndex(i, r->ObjectCount());
        return r->Object(i);
    });
    // Only a getter is given here; the declared class is the general TppStretchable, whatever the
    // actual object is.
    b.classProp("MaxStretchable", TppStretchable::staticClassInfo(), A::R, &R::MaxStretchable);
    // Described here, written by the printable's descriptor.
    b.described("ParentWidth", dkBoolean, A::RW);
    b.classProp("Pen", vcl::PenObject::staticClassInfo(), A::RW, &R::Pen, &R::SetPen);
}

TRA_DEFINE_DESCRIPTOR(TraTppCustomMemoRTTI, TppCustomMemo)
{
    using M = TppCustomMemo;
    b.prop("CharWrap", dkBoolean, A::RW, &M::CharWrap, &M::SetCharWrap);
    // The colour is passed as a 32-bit integer under the type name TColor, hence the casts on both
    // sides.
    b.enumProp("Color", "TColor", A::RW, [](M *m) { return int32_t(m->Color()); },
               [](M *m, int32_t v) { m->SetColor(vcl::TColor(v)); });
    // This is the writable form of the leading, in the report's units. mmLeading and spLeading
    // below show the same stored distance in thousandths of a millimetre and in screen pixels, and
    // both are read-only.
    b.prop("Leading", dkSingle, A::RW, &M::Leading, &M::SetLeading);
    b.classProp("Lines", vcl::StringList::staticClassInfo(), A::RW, &M::LinesValue, &M::SetLines);
    // Reading this is not passive: GetMemoStream first rebuilds the stream from the lines and
    // invalidates the design control.
    b.classProp("MemoStream", vcl::MemoryStream::staticClassInfo(), A::R, &M::GetMemoStream);
    b.prop("mmLeading", dkInteger, A::R, &M::mmLeading);
    b.classProp("PrintLines", vcl::StringList::staticClassInfo(), A::R, &M::GetPrintLines);
    // Worked out from mmLeading at each read; nothing is stored in pixels for it.
    b.prop("spLeading", dkInteger, A::R, [](M *m) { return m->MMToUnits(m->mmLeading(), utScreenPixels, true); });
    // Outside streaming the getter returns a converted copy that is rewritten at the next read. A
    // script that edits the returned list has to assign it back, because the setter is what
    // converts the values and stores them.
    b.classProp("TabStopPositions", vcl::StringList::staticClassInfo(), A::RW, &M::TabStopPositionsInUnits,
                &M::SetTabStopPositions);
    b.appends({"Text"});
}

TRA_DEFINE_DESCRIPTOR(TraTppDBMemoRTTI, TppDBMemo)
{
    // The parameter matches the one TppDBMemo::doOnGetMemo sends: the memo's own line list, which
    // the handler fills in place.
    b.event("OnGetMemo", 86, {{"Lines", dkClass, &vcl::StringList::staticClassInfo()}});
    b.prop("AutoDisplay", dkBoolean, A::RW, &TppDBMemo::AutoDisplay, &TppDBMemo::SetAutoDisplay);
}

TRA_DEFINE_DESCRIPTOR(TraTppSubReportRTTI, TppSubReport)
{
    using S = TppSubReport;
    b.prop("Count", dkInteger, A::R, &S::Count);
    // The argument is cast at run time. An object that is not a TppCustomReport reaches
    // CreateReport as a null pointer.
    b.method("CreateReport", {{"MasterReport", dkClass, &TppReport::staticClassInfo()}}, [](S *s, TraParamList &p) {
        s->CreateReport(dynamic_cast<TppCustomReport *>(tra::argObject(p, 0)));
    });
    b.prop("CurrentExpansionKey", dkString, A::R, &S::CurrentExpansionKey);
    b.prop("CurrentReportKey", dkString, A::R, &S::CurrentReportKey);
    b.classProp("DrillDownComponent", TppComponent::staticClassInfo(), A::RW, &S::GetDrillDownComponent,
                &S::SetDrillDownComponent);
    b.prop("DrillDownExpanded", dkBoolean, A::R, &S::DrillDownExpanded);
    b.prop("ExpandAll", dkBoolean, A::RW, &S::ExpandAll, &S::SetExpandAll);
    // Same pattern as the region's Objects: the index is tested against ExpansionCount before the
    // string list is read.
    b.indexed("Expansions", dkString, nullptr, [](S *s, int i) {
        tra::checkIndex(i, s->ExpansionCount());
        return s->Expansions()->string(i);
    });
    b.prop("ExpansionCount", dkInteger, A::R, &S::ExpansionCount);
    b.prop("NewPrintJob", dkBoolean, A::RW, &S::NewPrintJob, &S::SetNewPrintJob);
    b.prop("ParentPrinterSetup", dkBoolean, A::RW, &S::ParentPrinterSetup, &S::SetParentPrinterSetup);
    b.enumProp("PrintBehavior", "TppPrintBehaviorType", A::RW, &S::PrintBehavior, &S::SetPrintBehavior);
    b.classProp("Report", TppCustomReport::staticClassInfo(), A::R, &S::Report);
    b.prop("ResetPageNo", dkBoolean, A::RW, &S::ResetPageNo, &S::SetResetPageNo);
    b.prop("TraverseAllData", dkBoolean, A::RW, &S::TraverseAllData, &S::SetTraverseAllData);
    b.appends({"Report", "CreateReport", "DrillDownExpanded"});
}

// Descriptors of general components go in ahead of narrower ones, for example custom image before
// DB image and custom graphic before line and shape. A descriptor added to this list also needs
// its line in ppCtrlsRTTIMoreFinalize, or it stays registered after the layer has shut down.
void ppCtrlsRTTIMoreInitialize()
{
    ppRegisterRTTI(TraTppCustomRegionRTTI::instance());
    ppRegisterRTTI(TraTppCustomImageRTTI::instance());
    ppRegisterRTTI(TraTppDBImageRTTI::instance());
    ppRegisterRTTI(TraTppCustomGraphicRTTI::instance());
    ppRegisterRTTI(TraTppLineRTTI::instance());
    ppRegisterRTTI(TraTppShapeRTTI::instance());
    ppRegisterRTTI(TraTppDBCalcRTTI::instance());
    ppRegisterRTTI(TraTppSubReportRTTI::instance());
    ppRegisterRTTI(TraTppCustomMemoRTTI::instance());
    ppRegisterRTTI(TraTppDBMemoRTTI::instance());
    ppRegisterRTTI(TraTppVariableRTTI::instance());
    ppRegisterRTTI(TraTppSystemVariableRTTI::instance());
}

// Names the same twelve instances as the registration, in the same order rather than in reverse.
void ppCtrlsRTTIMoreFinalize()
{
    ppUnRegisterRTTI(TraTppCustomRegionRTTI::instance());
    ppUnRegisterRTTI(TraTppCustomImageRTTI::instance());
    ppUnRegisterRTTI(TraTppDBImageRTTI::instance());
    ppUnRegisterRTTI(TraTppCustomGraphicRTTI::instance());
    ppUnRegisterRTTI(TraTppLineRTTI::instance());
    ppUnRegisterRTTI(TraTppShapeRTTI::instance());
    ppUnRegisterRTTI(TraTppDBCalcRTTI::instance());
    ppUnRegisterRTTI(TraTppSubReportRTTI::instance());
    ppUnRegisterRTTI(TraTppCustomMemoRTTI::instance());
    ppUnRegisterRTTI(TraTppDBMemoRTTI::instance());
    ppUnRegisterRTTI(TraTppVariableRTTI::instance());
    ppUnRegisterRTTI(TraTppSystemVariableRTTI::instance());
}
