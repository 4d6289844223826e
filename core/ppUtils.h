// core/ppUtils.h
#pragma once
#include "core/ppTypes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StringList.h"

#include <QDateTime>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vcl {
class Component;
class MemoryStream;
class Reader;
} // namespace vcl

// The utilities that many report units share: UI texts, published properties by name, names for
// new components, text and list helpers, stream look-ahead, version numbers, page lists, temporary
// files, help, system variable texts, the stored font, the font list and registration lists.

// ---- UI texts ------------------------------------------------------------------------------------

/// UI text n is string n + kPPStringBase of the string table.
constexpr int kPPStringBase = 43000;
/// The longest text the string loader gives; longer texts are cut, as the original's 1024-character
/// buffer cut them.
constexpr int kPPMaxTextLength = 1023;

/// The suffix of language modules for `aLanguage` ("dft", "deu", ...).
QString ppLanguageSuffix(TppLanguageType aLanguage);

/// The UI-text manager: the program's own string table plus optional language modules, one per
/// registered resource group ("fxPrint", "fxIDE"), that can replace any of its strings.
///
/// A module is the file "<group>.<suffix>" in the module folder (the program's folder), in the
/// format of docs/language-modules.md. A missing or unreadable module is no error: the group simply
/// has no module and its texts come from the program's table. GUI thread only.
class TppResourceManager
{
public:
    TppResourceManager();
    ~TppResourceManager();
    TppResourceManager(const TppResourceManager &) = delete;
    TppResourceManager &operator=(const TppResourceManager &) = delete;

    /// The language of the loaded modules; lgDefault at construction.
    TppLanguageType language() const { return m_language; }
    /// Loads every group's module for `aLanguage` and answers whether the language was taken. A
    /// language other than lgDefault of which not one module could be loaded is refused: the
    /// previous language and its modules stay as they were. lgDefault is always taken.
    bool setLanguage(TppLanguageType aLanguage);

    /// Registers a group once (names compare case-insensitively) and loads its module at once.
    void addResourceModule(const QString &aBaseName);
    /// Unloads the group's module and forgets the group; unknown names are ignored.
    void removeResourceModule(const QString &aBaseName);
    /// The registered groups, in registration order.
    QStringList resourceModules() const;
    bool isModuleLoaded(const QString &aBaseName) const;
    int loadedCount() const { return m_loadedCount; }

    /// String `aIdent` (UI text n is n + kPPStringBase): the first non-empty one of the loaded
    /// modules in registration order, else the program's table; empty when found nowhere. At most
    /// kPPMaxTextLength characters.
    QString getString(int aIdent) const;

    /// Where modules are looked for: the program's folder unless set (tests point it elsewhere).
    /// Takes effect at the next load.
    void setModuleFolder(const QString &aFolder) { m_moduleFolder = aFolder; }
    QString moduleFolder() const;

private:
    struct Module;
    struct Group
    {
        QString baseName;
        std::unique_ptr<Module> module; // null when no module could be loaded
    };
    std::unique_ptr<Module> loadModule(const QString &aBaseName, TppLanguageType aLanguage) const;
    void recount();

    TppLanguageType m_language = lgDefault;
    std::vector<Group> m_groups;
    int m_loadedCount = 0;
    QString m_moduleFolder;
};

/// The shared text manager, made on first use and freed by the unit's shut-down.
TppResourceManager &ppResourceManager();
/// UI text n.
QString ppLoadStr(int n);
/// UI text n with its placeholder tags filled: ppLoadStr, ppConvertTagsToFormat, ppFormat.
QString ppLoadStrFmt(int n, const QStringList &aValues, const QStringList &aTags = {});
/// Turns every placeholder tag of `aText` ("<page>", "<name>", ... matched case-sensitively) into a
/// format specifier for ppFormat. Without `aTags` the values fill the tags in the order the tags
/// stand in the text. With `aTags` (the tags of the caller's values, in value order; a tag may be
/// given twice), the k-th occurrence of a tag takes the k-th value given for it, wherever a
/// translation put it; further occurrences repeat the last value given for it, and a tag for which
/// no value is given stays as written. A text without tags comes back unchanged.
///
/// The specifiers are private-use characters, not printf or '%' sequences, so a '%' in a text
/// (a translation, say) is just a character: formatting never reads the text as a format string.
QString ppConvertTagsToFormat(const QString &aText, const QStringList &aTags = {});
/// Fills the specifiers of a converted text with `aValues` (inserted as they are); a specifier
/// without a value becomes empty.
QString ppFormat(const QString &aFormat, const QStringList &aValues);

// ---- Published properties by name ---------------------------------------------------------------

/// True when `aObject` is not null and its class publishes a property `aName`.
bool ppHasProperty(const vcl::Object *aObject, const QString &aName);
/// The ordinal value of that property; 0 when there is none (or it is not ordinal).
int64_t ppGetOrdPropValue(const vcl::Object *aObject, const QString &aName);
/// Its string value; empty when there is none (or it is not a string).
QString ppGetStrPropValue(const vcl::Object *aObject, const QString &aName);
/// These set the property; nothing when it does not exist, is read-only or is of another kind.
void ppSetOrdPropValue(vcl::Object *aObject, const QString &aName, int64_t aValue);
void ppSetStrPropValue(vcl::Object *aObject, const QString &aName, const QString &aValue);
void ppSetMethodPropValue(vcl::Object *aObject, const QString &aName, const vcl::MethodRef &aMethod);

/// Declares the published method `aMethodName` of `aClass` a report event handler: one that an
/// event stored in a template may name. Raises EPropertyError when the class publishes no such
/// method. Undone by ppUnRegisterEventHandler.
void ppRegisterEventHandler(const vcl::ClassInfo &aClass, const QString &aMethodName);
void ppUnRegisterEventHandler(const vcl::ClassInfo &aClass, const QString &aMethodName);
/// The published method `aName` of `aObject`'s class bound to `aObject`, but only when it was
/// declared a report event handler; unassigned otherwise. A stored template names handlers by
/// text, and the window that owns a report publishes its own command handlers too ("exit",
/// "design"): a template must never be able to run those.
vcl::MethodRef ppGetMethodByName(vcl::Object *aObject, const QString &aName);
/// Makes `aReader` bind the handler names a template stores only through ppGetMethodByName; a name
/// that is not a declared handler leaves the event unassigned instead of failing the load.
void ppRestrictStoredHandlers(vcl::Reader &aReader);

// ---- Display formats -------------------------------------------------------------------------------

/// The sample display formats for `aDataType`, from the display-format class in use.
void ppGetDisplayFormats(TppDataType aDataType, vcl::StringList *aList);
/// `aValue` formatted by `aDisplayFormat` for `aDataType`, by the display-format class in use; the
/// value's plain text when no class is installed.
QString ppFormatDisplayValue(const QString &aDisplayFormat, TppDataType aDataType, const QVariant &aValue);

// ---- Enumerations ---------------------------------------------------------------------------------

/// The name of `aValue` of an enumeration; empty when out of range.
QString ppGetEnumName(const vcl::TypeInfo &aTypeInfo, int aValue);
/// Clears `aList` and adds every value name from the type's minimum to its maximum.
void ppGetEnumNames(const vcl::TypeInfo &aTypeInfo, vcl::StringList &aList);

// ---- Names of components ----------------------------------------------------------------------------

/// The class name without its first letter ("ppLabel" for TppLabel): the base of component names.
QString ppGetClassBaseName(const vcl::ClassInfo &aClass);
/// The class name without its first three letters ("Label" for TppLabel): the base of user names.
QString ppGetShortClassName(const vcl::Object *aComponent);
/// `aBaseName` followed by the smallest whole number n >= 1 such that no other component of
/// `aOwner` of `aComponent`'s class (or a descendant) is named `aBaseName` n. Only names made of
/// `aBaseName` (in any case, as component names compare) and a positive whole number count
/// (leading zeros allowed: Label01 counts as 1). Without an owner the answer is `aBaseName`.
QString ppGetUniqueName(vcl::Component *aOwner, const QString &aBaseName, vcl::Component *aComponent);

// ---- Texts and lists ----------------------------------------------------------------------------------

/// Equality ignoring case, as the report compares component, field and pipeline names.
bool ppTextEqual(const QString &a, const QString &b);
/// Clears `aList` and splits `aText` at every ','; no quoting, no trimming; a final empty part is
/// not added ("a,,b," gives a, an empty item and b).
void ppCommaTextToList(const QString &aText, vcl::StringList &aList);
/// `aText` fitted to `aWidth` bytes of the program's code page, for fixed-length text export:
/// longer texts are cut after the last whole character that fits (never inside a double-byte
/// character); shorter ones are padded with blanks: `aAlignment` 0 on the right, 1 on the left, 2
/// on both sides (the left part half the missing blanks, truncated; the right part the rest).
QString ppPadString(const QString &aText, int aWidth, int aAlignment);
QString ppRemoveChar(QChar aChar, const QString &aText);
/// The part of `aFileName` up to and including its last '/' or '\'; empty when there is none.
QString ppExtractFilePath(const QString &aFileName);
/// Empties `aStream` and writes the list's lines, each ended by CR LF, without a terminating zero,
/// in the program's code page; nothing when either is null.
void ppStringsToStream(const vcl::StringList *aList, vcl::MemoryStream *aStream);
/// Replaces the first '.' of every item by the locale's decimal separator (stored tab stops).
void ppLocalizeDecimalPoint(vcl::StringList &aList);
/// The locale's date-time conversion; raises EConvertError for text that is none.
QDateTime ppStrToDateTime(const QString &aText);

// ---- Reading from a component stream ------------------------------------------------------------

/// The next value as an integer; a stored floating-point value is truncated toward zero (2.7 reads
/// as 2, -2.7 as -2), and one beyond the integer range is clamped to it.
int32_t ppReadIntegerValue(vcl::Reader &aReader);
/// Looks ahead in the property list at the reader's position, without consuming: the identifier
/// stored for the property `aPropertyName` (exact, case-sensitive) with everything up to its last
/// '.' removed ("Form1.ppDBPipeline1" gives "ppDBPipeline1"); empty when the property is missing
/// or holds no identifier. The reader is put back in every case; a malformed list answers empty and
/// is left for the real read to report.
QString ppReadIdentProperty(vcl::Reader &aReader, const QString &aPropertyName);

// ---- Version numbers and page lists ----------------------------------------------------------------

/// The number of a stored version text, compared with the conversion thresholds of the report
/// objects (6.02 gives 6020, 5.0 gives 5000, 1.0 gives 1000, "" gives 0, "6.02 beta" gives 6020).
/// It is read from the leading digits and points (at most 19 characters): the major version times
/// 1000 plus the first three digits after the point. A two-digit major stays newer than every
/// one-digit one (10.0 gives 10000), and a huge one saturates at the largest integer rather than
/// failing. A text with two points (3.5.1) raises EConvertError.
int ppVersionToNumber(const QString &aVersion);

/// The highest page a range is expanded up to when the page count is not known. Page lists are
/// typed by users and stored in templates: "1-2000000000" must not exhaust memory.
constexpr int kPPMaxPageListRange = 100000;
/// The highest page number a list holds: the widest number whose "%8d" key still sorts numerically.
constexpr int kPPMaxPageNo = 99999999;
/// Clears `aList` and fills it with the pages `aText` names, each right-aligned in eight characters
/// ("%8d"), sorted and without duplicates; with `aTrim` the leading blanks are removed afterwards.
/// Digits make a number, anything else ends it; a '-' right after a number (not after a finished
/// range) makes the next number a range end, and the numbers between are added too; a range whose
/// end is below its start adds only its ends ("1,3,5-8" gives 1 3 5 6 7 8; "8-5" gives 5 8;
/// "3-5-7" gives 3 4 5 7; blanks separate). Numbers above kPPMaxPageNo are dropped, and a range
/// adds the pages between its ends only up to kPPMaxPageListRange.
void ppParsePageList(const QString &aText, vcl::StringList &aList, bool aTrim);

// ---- Files, help and resources ---------------------------------------------------------------------

/// The system's folder for temporary files, with a trailing separator.
QString ppGetTempPath();
/// A new, unique, empty file in `aFolder` named after the first three characters of `aPrefix`
/// ("cch" for the page-state cache, "arc" for archive pages). Raises EFCreateError on failure.
QString ppGetTempFileName(const QString &aFolder, const QString &aPrefix);

/// Shows help: `aKeyword` searched in key table `aKeyTable` of `aHelpFile`, or the help file's
/// contents when the keyword is empty. The program shows help through one replaceable handler.
using TppHelpHandler = std::function<void(const QString &aKeyTable, const QString &aHelpFile, const QString &aKeyword)>;
/// Replaces the help handler; null restores the default, which opens the help file with the
/// desktop's viewer when it exists.
void ppSetHelpHandler(TppHelpHandler aHandler);
void ppShowHelpTopic(const QString &aKeyTable, const QString &aHelpFile, const QString &aKeyword);
/// The installation folder of a development environment, where the designer looked for its help
/// file. There is none on this platform: always empty, so help files are looked for by bare name.
QString ppGetIDERootDir();
/// The bitmap resource `aName`; a null pixmap when there is none.
QPixmap ppLoadBitmap(const QString &aName);
/// The glyph a button or image list shows for `aName`: the bitmap resource, else "PPNOBITMAP"
/// ("PPNOBITMAPMASK" for a name ending in "MASK"), so every button has a picture.
QPixmap ppLoadGlyph(const QString &aName);

// ---- Mappings and system variable texts --------------------------------------------------------------

/// The system variable type an older calculation component's type stands for (ctDate → vtDate ...
/// ctTime → vtTime; anything else → vtDate).
TppVarType ppCalcTypeToVarType(TppCalcType aCalcType);
/// The text of a system variable. At design time (`aPrinting` off) page numbers and counts show as
/// 1 and the print date-time as the current date and time.
void ppGetSystemVariableText(TppVarType aVarType, int aPageNo, int aPageCount, QString &aText, bool aPrinting,
                             const QDateTime &aPrintDateTime);
/// The same for the older calculation component: `aCalcType` mapped by ppCalcTypeToVarType.
void ppGetCalcText(TppCalcType aCalcType, int aPageNo, int aPageCount, QString &aText, bool aPrinting,
                   const QDateTime &aPrintDateTime);

// ---- Stored font, font list, registration lists --------------------------------------------------

/// The font of report components and text draw commands. It stores Size (points) and not Height
/// (pixels), the reverse of the platform's font, so a template keeps its point sizes whatever the
/// resolution of the display it was designed on.
class TppFont : public vcl::Font
{
    VCL_CLASS(TppFont, vcl::Font)
public:
    static void describe(vcl::ClassBuilder<TppFont> &b);
};

/// One font family of a device.
class TppFontInfo : public vcl::Object
{
    VCL_CLASS(TppFontInfo, vcl::Object)
public:
    /// The family's character set; DEFAULT_CHARSET (1) when it came in more than one.
    uint8_t charSet = 0;
    QString fontName;
    /// Pitch and family byte as text metrics give it: bit 0 set for variable pitch, bits 1 and 2
    /// for scalable outlines, the family in the high nibble.
    uint8_t pitchAndFamily = 0;
};

/// The font families a device offers, which the designer's font box lists: one entry per family,
/// the face name with its TppFontInfo (owned by the list), sorted by name. Printers on this
/// platform offer the screen's fonts, so there is one enumeration for both.
class TppFontList : public vcl::StringList
{
    VCL_CLASS(TppFontList, vcl::StringList)
public:
    /// Enumerates the faces, then sorts.
    void create() override;
    void destroy() override;
    TppFontInfo *getFontInfo(int index) const;

protected:
    /// Calls addFace for every face of every family, a family once per character set it covers.
    virtual void enumerateFaces();
    /// A face of the same name as the last entry (ignoring case) is merged into it, whose CharSet
    /// becomes DEFAULT_CHARSET; any other is appended.
    void addFace(const QString &aFaceName, uint8_t aCharSet, uint8_t aPitchAndFamily);
};

class TppRegList;

/// A subscriber to a registration list's changes: calls its hook (the subscriber as sender) from
/// `changed`, which descendants override.
class TppRegListSubscriber : public vcl::Object
{
    VCL_CLASS(TppRegListSubscriber, vcl::Object)
public:
    virtual void changed();
    vcl::NotifyEvent onChange;
};

/// A string list that tells its subscribers about every registration (addObject) and removal
/// (deleteAt): first the list's own change event, then `changed` of each subscriber in the order
/// they joined. Other changes (a text without an object, insert, clear) are not announced. The
/// component palette registry and the designer-tab registry are built on it.
class TppRegList : public vcl::StringList
{
    VCL_CLASS(TppRegList, vcl::StringList)
public:
    void destroy() override;
    void addSubscriber(TppRegListSubscriber *aSubscriber);
    /// Nothing when the list has no such subscriber.
    void removeSubscriber(TppRegListSubscriber *aSubscriber);
    int subscriberCount() const { return m_subscribers ? int(m_subscribers->size()) : 0; }
    int addObject(const QString &aName, vcl::Object *aObject);
    void deleteAt(int index);

private:
    void announce();
    // Made on the first subscription, freed when the last subscriber leaves.
    std::unique_ptr<QList<TppRegListSubscriber *>> m_subscribers;
};
