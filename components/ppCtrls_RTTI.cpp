// components/ppCtrls_RTTI.cpp
// What a script sees of texts, DB texts, bar codes and rich texts. Colours are described as the
// enumeration "TColor" (the name property editors know) but pass as whole 32-bit colour values.
#include "components/ppCtrls_RTTI.h"

#include "components/ComponentUnits.h"
#include "components/ppBarCod.h"
#include "components/ppCtrls.h"
#include "components/ppRichTx.h"
#include "platform/vcl/Streams.h"

using A = TraAccess;

// Builds the descriptors through which a script reaches the members of texts, DB texts, bar codes
// and rich texts, and enters them in the RTTI registry. Each descriptor body fills a builder that
// ties a script name and data kind to accessors on the component, or to a handler that unpacks a
// parameter list by position. Start-up registers the five descriptors and then hands on to a
// further initializer; shutdown walks the same list to take them out again.
TRA_DEFINE_DESCRIPTOR(TraTppCustomTextRTTI, TppCustomText)
{
    b.event("OnGetText", 53, {{"Text", dkString, nullptr, QString(), false, true}});
    // AutoSize is the one property here with RWritten access instead of RW; it still supplies both
    // a getter and a setter.
    b.prop("AutoSize", dkBoolean, A::RWritten, &TppCustomText::AutoSize, &TppCustomText::SetAutoSize);
    b.prop("CharWrap", dkBoolean, A::RW, &TppCustomText::CharWrap, &TppCustomText::SetCharWrap);
    // The pair of lambdas casts between TColor and the int32_t that passes to the script, so a
    // colour without a name in the enumeration still gets through unchanged.
    b.enumProp("Color", "TColor", A::RW, [](TppCustomText *t) { return int32_t(t->Color()); },
               [](TppCustomText *t, int32_t v) { t->SetColor(vcl::TColor(v)); });
    b.prop("Description", dkString, A::R, &TppCustomText::GetDescription);
    b.prop("Save", dkBoolean, A::RW, &TppCustomText::Save, &TppCustomText::SetSave);
    b.prop("SaveLength", dkInteger, A::RW, &TppCustomText::SaveLength, &TppCustomText::SetSaveLength);
    b.prop("SaveOrder", dkInteger, A::RW, &TppCustomText::SaveOrder, &TppCustomText::SetSaveOrder);
    b.prop("Text", dkString, A::RW, &TppCustomText::GetText, &TppCustomText::SetText);
    b.prop("Transparent", dkBoolean, A::RW, &TppCustomText::Transparent, &TppCustomText::SetTransparent);
}

TRA_DEFINE_DESCRIPTOR(TraTppDBTextRTTI, TppDBText)
{
    // Script names here often differ from the C++ ones: AlreadyPrinted reads Printed, FirstPage
    // reads LastChangePage, PriorValue reads PreviousText and PriorValueSame reads Repeated. The
    // string is what scripts depend on, so renaming a C++ method must leave it as it is.
    b.prop("AlreadyPrinted", dkBoolean, A::R, &TppDBText::Printed);
    b.prop("BlankWhenZero", dkBoolean, A::RW, &TppDBText::BlankWhenZero, &TppDBText::SetBlankWhenZero);
    b.prop("FieldValue", dkVariant, A::R, &TppDBText::ReadFieldValue);
    b.prop("FirstPage", dkInteger, A::R, &TppDBText::LastChangePage);
    b.prop("PriorValue", dkString, A::R, &TppDBText::PreviousText);
    b.prop("PriorValueSame", dkBoolean, A::R, &TppDBText::Repeated);
    b.prop("ReprintOnSubsequent", dkBoolean, A::RW, &TppDBText::ReprintOnSubsequent, &TppDBText::SetReprintOnSubsequent);
    b.prop("SuppressRepeatedValues", dkBoolean, A::RW, &TppDBText::SuppressRepeatedValues,
           &TppDBText::SetSuppressRepeatedValues);
    b.appends({"FieldValue"});
}

TRA_DEFINE_DESCRIPTOR(TraTppBarCodeRTTI, TppBarCode)
{
    b.prop("AddOnCode", dkString, A::RW, &TppBarCode::AddOnCode, &TppBarCode::SetAddOnCode);
    b.prop("AutoEncode", dkBoolean, A::RW, &TppBarCode::AutoEncode, &TppBarCode::SetAutoEncode);
    b.prop("AutoSizeFont", dkBoolean, A::RW, &TppBarCode::AutoSizeFont, &TppBarCode::SetAutoSizeFont);
    // Unlike the colours, this enumeration binds the component's own getter and setter directly,
    // with no cast in between.
    b.enumProp("BarCodeType", "TppBarCodeType", A::RW, &TppBarCode::BarCodeType, &TppBarCode::SetBarCodeType);
    b.enumProp("BarColor", "TColor", A::RW, [](TppBarCode *c) { return int32_t(c->BarColor()); },
               [](TppBarCode *c, int32_t v) { c->SetBarColor(vcl::TColor(v)); });
    b.prop("BarWidth", dkSingle, A::RW, &TppBarCode::BarWidth, &TppBarCode::SetBarWidth);
    b.prop("BearerBars", dkBoolean, A::RW, &TppBarCode::BearerBars, &TppBarCode::SetBearerBars);
    b.prop("CalcCheckDigit", dkBoolean, A::RW, &TppBarCode::CalcCheckDigit, &TppBarCode::SetCalcCheckDigit);
    b.prop("Data", dkString, A::RW, &TppBarCode::Data, &TppBarCode::SetData);
    // Its value is read and written by the published path.
    b.described("Orientation", dkEnum, A::RW, nullptr, "TppBarCodeOrientation");
    b.prop("PrintHumanReadable", dkBoolean, A::RW, &TppBarCode::PrintHumanReadable, &TppBarCode::SetPrintHumanReadable);
    b.prop("WideBarRatio", dkSingle, A::RW, &TppBarCode::WideBarRatio, &TppBarCode::SetWideBarRatio);
}

TRA_DEFINE_DESCRIPTOR(TraTppCustomRichTextRTTI, TppCustomRichText)
{
    b.prop("EndCharPos", dkInteger, A::R, &TppCustomRichText::EndCharPos);
    // Of the two views of the whole text only RichText can be assigned; PlainText has no setter.
    b.prop("PlainText", dkString, A::R, &TppCustomRichText::PlainText);
    b.prop("RichText", dkString, A::RW, &TppCustomRichText::GetRichText, &TppCustomRichText::SetRichText);
    // The getter returns a reference, so the lambda passes on its address. No copy is made here:
    // the script works on the very stream the component handed out.
    b.classProp("RichTextStream", vcl::MemoryStream::staticClassInfo(), A::R,
                [](TppCustomRichText *r) { return &r->GetRichTextStream(); });
    // Read access covers the property, not the object behind it: with no setter a script cannot
    // put another object in its place.
    b.classProp("Paragraph", vcl::ParaAttributesObject::staticClassInfo(), A::R, &TppCustomRichText::ParagraphObject);
    b.classProp("SelAttributes", vcl::TextAttributesObject::staticClassInfo(), A::R,
                &TppCustomRichText::SelAttributesObject);
    b.prop("SelLength", dkInteger, A::RW, &TppCustomRichText::SelLength, &TppCustomRichText::SetSelLength);
    b.prop("SelStart", dkInteger, A::RW, &TppCustomRichText::SelStart, &TppCustomRichText::SetSelStart);
    b.prop("SelText", dkString, A::RW, &TppCustomRichText::SelText, &TppCustomRichText::SetSelText);
    b.prop("StartCharPos", dkInteger, A::R, &TppCustomRichText::StartCharPos);
    // The handler finds its arguments by position in this list, 0 for SearchStr to 5 for Result.
    // Inserting or reordering a parameter means renumbering the indices below.
    b.method("FindText",
             {{"SearchStr", dkString, nullptr, QString(), true},
              {"StartPos", dkInteger},
              {"Length", dkInteger},
              {"WholeWord", dkBoolean},
              {"MatchCase", dkBoolean},
              {"Result", dkInteger}},
             [](TppCustomRichText *r, TraParamList &p) {
                 vcl::TSearchTypes options;
                 // The two flags add up independently: WholeWord true with MatchCase false gives
                 // just stWholeWord, and both false leave the options as they were constructed.
                 if (tra::argBool(p, 3))
                     options += vcl::stWholeWord;
                 if (tra::argBool(p, 4))
                     options += vcl::stMatchCase;
                 // The return value travels in the parameter list too, in the last slot, as the
                 // 32-bit integer that Result declares.
                 p.SetParamValue(5, int32_t(r->FindText(tra::argString(p, 0), tra::argInt(p, 1), tra::argInt(p, 2), options)));
             });
    b.method("LoadFromFile", {{"aFileName", dkString}},
             [](TppCustomRichText *r, TraParamList &p) { r->LoadFromFile(tra::argString(p, 0)); });
    // Shared by the two stream methods to turn argument 0 into a stream. It returns a reference
    // and takes no ownership.
    const auto stream = [](TraParamList &p) -> vcl::Stream & {
        auto *s = dynamic_cast<vcl::Stream *>(tra::argObject(p, 0));
        // The cast gives null both for a null object and for an object of another class, so either
        // ends in the exception before the component is called.
        if (!s)
            throw tra::ETraValueError(QStringLiteral("aStream is no stream"));
        return *s;
    };
    // The helper is captured by value because it is a local of this descriptor body, while the
    // handler runs later, when a script makes the call.
    b.method("LoadFromRTFStream", {{"aStream", dkClass, &vcl::Stream::staticClassInfo()}},
             [stream](TppCustomRichText *r, TraParamList &p) { r->LoadFromRTFStream(stream(p)); });
    b.method("SaveToFile", {{"aFileName", dkString}},
             [](TppCustomRichText *r, TraParamList &p) { r->SaveToFile(tra::argString(p, 0)); });
    b.method("SaveToRTFStream", {{"aStream", dkClass, &vcl::Stream::staticClassInfo()}},
             [stream](TppCustomRichText *r, TraParamList &p) { r->SaveToRTFStream(stream(p)); });
    // Each name listed here repeats, letter for letter, one declared above; a renamed member has
    // to be changed in both places.
    b.appends({"PlainText", "FindText", "LoadFromFile", "LoadFromRTFStream", "SaveToFile", "SaveToRTFStream"});
}

// Describes just AutoDisplay; the text, selection, search and file members are described for
// TppCustomRichText above.
TRA_DEFINE_DESCRIPTOR(TraTppDBRichTextRTTI, TppDBRichText)
{
    b.prop("AutoDisplay", dkBoolean, A::RW, &TppDBRichText::AutoDisplay, &TppDBRichText::SetAutoDisplay);
}

// The component descriptors enter the registry after the components stand, text descriptors
// first, in the order of the component units.
void ppCtrlsRTTIMoreInitialize();
// Both functions are declared by hand here, so name and parameters must match their definitions; a
// mismatch shows up only at link time.
void ppCtrlsRTTIMoreFinalize();

// Takes the single instance of each descriptor. A new descriptor in this unit needs a line here
// and its counterpart in ppCtrlsRTTIFinalize.
void ppCtrlsRTTIInitialize()
{
    ppRegisterRTTI(TraTppCustomTextRTTI::instance());
    ppRegisterRTTI(TraTppDBTextRTTI::instance());
    ppRegisterRTTI(TraTppBarCodeRTTI::instance());
    ppRegisterRTTI(TraTppCustomRichTextRTTI::instance());
    ppRegisterRTTI(TraTppDBRichTextRTTI::instance());
    ppCtrlsRTTIMoreInitialize();
}

// Removes the same instances in the order they were registered, not in reverse, and leaves the
// further descriptors to the last call, as start-up does.
void ppCtrlsRTTIFinalize()
{
    ppUnRegisterRTTI(TraTppCustomTextRTTI::instance());
    ppUnRegisterRTTI(TraTppDBTextRTTI::instance());
    ppUnRegisterRTTI(TraTppBarCodeRTTI::instance());
    ppUnRegisterRTTI(TraTppCustomRichTextRTTI::instance());
    ppUnRegisterRTTI(TraTppDBRichTextRTTI::instance());
    ppCtrlsRTTIMoreFinalize();
}
