// core/ppUtils.cpp
#include "core/ppUtils.h"
#include "core/ppDisplayFormat.h"

#include "core/CoreUnits.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/FormatSettings.h"
#include "platform/vcl/Resources.h"
#include "platform/vcl/Streams.h"
#include "platform/vcl/TempFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

void ppFreeResourceManager(); // ppUtils_Texts.cpp

namespace {

/// The published methods declared report event handlers.
QSet<const vcl::PublishedMethod *> &eventHandlers()
{
    static QSet<const vcl::PublishedMethod *> set;
    return set;
}

TppHelpHandler &helpHandler()
{
    static TppHelpHandler handler;
    return handler;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

/// Bytes `text` takes in the program's code page.
qsizetype ansiLength(QStringView text) { return vcl::AnsiCodec::current().encode(text.toString()).size(); }

} // namespace

// ---- Published properties by name ---------------------------------------------------------------

bool ppHasProperty(const vcl::Object *aObject, const QString &aName) { return vcl::rtti::hasProperty(aObject, aName); }

int64_t ppGetOrdPropValue(const vcl::Object *aObject, const QString &aName)
{
    const vcl::PropInfo *p = vcl::rtti::findProperty(aObject, aName);
    return p && p->getOrd ? p->getOrd(aObject) : 0;
}

QString ppGetStrPropValue(const vcl::Object *aObject, const QString &aName)
{
    const vcl::PropInfo *p = vcl::rtti::findProperty(aObject, aName);
    return p && p->getStr ? p->getStr(aObject) : QString();
}

void ppSetOrdPropValue(vcl::Object *aObject, const QString &aName, int64_t aValue)
{
    const vcl::PropInfo *p = vcl::rtti::findProperty(aObject, aName);
    if (p && p->setOrd)
        p->setOrd(aObject, aValue);
}

void ppSetStrPropValue(vcl::Object *aObject, const QString &aName, const QString &aValue)
{
    const vcl::PropInfo *p = vcl::rtti::findProperty(aObject, aName);
    if (p && p->setStr)
        p->setStr(aObject, aValue);
}

void ppSetMethodPropValue(vcl::Object *aObject, const QString &aName, const vcl::MethodRef &aMethod)
{
    const vcl::PropInfo *p = vcl::rtti::findProperty(aObject, aName);
    if (p && p->setMethod)
        p->setMethod(aObject, aMethod);
}

void ppRegisterEventHandler(const vcl::ClassInfo &aClass, const QString &aMethodName)
{
    const vcl::PublishedMethod *m = aClass.findMethod(aMethodName);
    if (!m)
        throw vcl::EPropertyError(QStringLiteral("%1 publishes no method %2").arg(aClass.name(), aMethodName));
    eventHandlers().insert(m);
}

void ppUnRegisterEventHandler(const vcl::ClassInfo &aClass, const QString &aMethodName)
{
    if (const vcl::PublishedMethod *m = aClass.findMethod(aMethodName))
        eventHandlers().remove(m);
}

vcl::MethodRef ppGetMethodByName(vcl::Object *aObject, const QString &aName)
{
    if (!aObject)
        return {};
    // The method the object's class answers to by that name must itself be declared: a descendant
    // that publishes a method of the same name does not inherit its ancestor's declaration.
    const vcl::PublishedMethod *m = aObject->classInfo().findMethod(aName);
    if (!m || !eventHandlers().contains(m))
        return {};
    return vcl::MethodRef{aObject, m, {}};
}

void ppRestrictStoredHandlers(vcl::Reader &aReader)
{
    aReader.onFindMethod = [](vcl::Reader &reader, const QString &methodName, vcl::MethodRef &method, bool &error) {
        method = ppGetMethodByName(reader.root(), methodName);
        error = false;
    };
}

// ---- Display formats -------------------------------------------------------------------------------

void ppGetDisplayFormats(TppDataType aDataType, vcl::StringList *aList)
{
    if (const TppDisplayFormat *format = ppDisplayFormatClass())
        format->GetDisplayFormats(aDataType, aList);
}

QString ppFormatDisplayValue(const QString &aDisplayFormat, TppDataType aDataType, const QVariant &aValue)
{
    if (const TppDisplayFormat *format = ppDisplayFormatClass())
        return format->Format(aDisplayFormat, aDataType, aValue);
    return aValue.toString();
}

// ---- Enumerations ---------------------------------------------------------------------------------

QString ppGetEnumName(const vcl::TypeInfo &aTypeInfo, int aValue) { return aTypeInfo.enumName(aValue); }

void ppGetEnumNames(const vcl::TypeInfo &aTypeInfo, vcl::StringList &aList)
{
    aList.beginUpdate();
    aList.clear();
    for (int i = aTypeInfo.minValue(); i <= aTypeInfo.maxValue(); ++i)
        aList.add(aTypeInfo.enumName(i));
    aList.endUpdate();
}

// ---- Names of components ----------------------------------------------------------------------------

QString ppGetClassBaseName(const vcl::ClassInfo &aClass) { return aClass.name().mid(1); }

QString ppGetShortClassName(const vcl::Object *aComponent) { return aComponent ? aComponent->className().mid(3) : QString(); }

QString ppGetUniqueName(vcl::Component *aOwner, const QString &aBaseName, vcl::Component *aComponent)
{
    if (!aOwner)
        return aBaseName;
    const vcl::ClassInfo *cls = aComponent ? &aComponent->classInfo() : nullptr;
    QSet<qint64> used;
    for (vcl::Component *c : aOwner->components()) {
        if (c == aComponent || (cls && !c->inheritsFrom(*cls)))
            continue;
        const QString &name = c->name();
        // Component names compare without regard to case, so "label1" blocks Label1 as well.
        if (name.size() <= aBaseName.size() || !name.startsWith(aBaseName, Qt::CaseInsensitive))
            continue;
        const QStringView rest = QStringView(name).mid(aBaseName.size());
        if (!std::all_of(rest.begin(), rest.end(), isDigit))
            continue;
        bool ok = false;
        const qint64 n = rest.toLongLong(&ok);
        if (ok && n > 0)
            used.insert(n);
    }
    qint64 n = 1;
    while (used.contains(n))
        ++n;
    return aBaseName + QString::number(n);
}

// ---- Texts and lists ----------------------------------------------------------------------------------

bool ppTextEqual(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

void ppCommaTextToList(const QString &aText, vcl::StringList &aList)
{
    aList.beginUpdate();
    aList.clear();
    QStringList parts = aText.split(u',');
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    for (const QString &p : parts)
        aList.add(p);
    aList.endUpdate();
}

QString ppPadString(const QString &aText, int aWidth, int aAlignment)
{
    // Widths are bytes of the code page the export writes, as the fixed-length columns of the
    // original count them; a cut stops before a character that would not fit whole, and the
    // blank that leaves is padded like any other missing width.
    QString text = aText;
    qsizetype length = ansiLength(text);
    if (length > aWidth) {
        QString cut;
        qsizetype used = 0;
        for (qsizetype i = 0; i < aText.size();) {
            const qsizetype step = aText[i].isHighSurrogate() && i + 1 < aText.size() ? 2 : 1;
            const QStringView ch = QStringView(aText).mid(i, step);
            const qsizetype bytes = ansiLength(ch);
            if (used + bytes > aWidth)
                break;
            cut += ch;
            used += bytes;
            i += step;
        }
        text = cut;
        length = used;
    }
    const qsizetype missing = qMax<qsizetype>(0, aWidth - length);
    if (missing == 0)
        return text;
    switch (aAlignment) {
    case 1: return QString(missing, u' ') + text;
    case 2: {
        const qsizetype left = missing / 2;
        return QString(left, u' ') + text + QString(missing - left, u' ');
    }
    default: return text + QString(missing, u' ');
    }
}

QString ppRemoveChar(QChar aChar, const QString &aText)
{
    QString out = aText;
    out.remove(aChar);
    return out;
}

QString ppExtractFilePath(const QString &aFileName)
{
    const qsizetype i = std::max(aFileName.lastIndexOf(u'/'), aFileName.lastIndexOf(u'\\'));
    return i < 0 ? QString() : aFileName.left(i + 1);
}

void ppStringsToStream(const vcl::StringList *aList, vcl::MemoryStream *aStream)
{
    if (!aList || !aStream)
        return;
    aStream->setBytes(vcl::AnsiCodec::current().encode(aList->text()));
    aStream->setPosition(aStream->size()); // as after writing
}

void ppLocalizeDecimalPoint(vcl::StringList &aList)
{
    const QChar separator = vcl::formatSettings().decimalSeparator;
    for (int i = 0; i < aList.count(); ++i) {
        QString item = aList[i];
        const qsizetype dot = item.indexOf(u'.');
        if (dot >= 0 && separator != u'.') {
            item[dot] = separator;
            aList.setString(i, item);
        }
    }
}

QDateTime ppStrToDateTime(const QString &aText)
{
    QDateTime value;
    if (!vcl::strToDateTime(aText, value))
        throw vcl::EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(aText));
    return value;
}

// ---- Reading from a component stream ------------------------------------------------------------

int32_t ppReadIntegerValue(vcl::Reader &aReader)
{
    switch (aReader.nextValue()) {
    case vcl::vaExtended:
    case vcl::vaSingle:
    case vcl::vaCurrency:
    case vcl::vaDate: {
        const long double v = std::trunc(aReader.readFloat());
        if (std::isnan(v))
            return 0;
        constexpr long double lo = std::numeric_limits<int32_t>::min();
        constexpr long double hi = std::numeric_limits<int32_t>::max();
        return int32_t(v < lo ? lo : v > hi ? hi : v);
    }
    default: return aReader.readInteger();
    }
}

QString ppReadIdentProperty(vcl::Reader &aReader, const QString &aPropertyName)
{
    const qint64 start = aReader.position();
    QString result;
    try {
        while (!aReader.endOfList()) {
            if (aReader.readStr() == aPropertyName) {
                if (aReader.nextValue() == vcl::vaIdent) {
                    result = aReader.readIdent();
                    result = result.mid(result.lastIndexOf(u'.') + 1);
                }
                break;
            }
            aReader.skipValue();
        }
    } catch (const vcl::Exception &) {
        // Only a look-ahead: the read that follows meets the same bytes and reports them with
        // their property path.
        result.clear();
    }
    aReader.setPosition(start);
    return result;
}

// ---- Version numbers and page lists ----------------------------------------------------------------

int ppVersionToNumber(const QString &aVersion)
{
    // The leading digits and points, as stored versions ("6.02", "5.0") begin.
    qsizetype n = 0;
    while (n < aVersion.size() && n < 19 && (isDigit(aVersion[n]) || aVersion[n] == u'.'))
        ++n;
    const QStringView text = QStringView(aVersion).left(n);
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0 && text.indexOf(u'.', point + 1) >= 0) {
        QString shown = text.toString();
        shown.remove(point, 1);
        throw vcl::EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(shown));
    }
    // Major times 1000 plus three decimals. For every version with a one-digit major and at most
    // three decimals (all this product wrote) that is the number of old: the text without its
    // point, padded with zeros to four digits. A two-digit major must not read as an old one-digit
    // version ("10.0" as 1000), or a newer template would be converted as an ancient one.
    const QStringView major = point < 0 ? text : text.left(point);
    QString minor = point < 0 ? QString() : text.mid(point + 1).left(3).toString();
    while (minor.size() < 3)
        minor += u'0';
    constexpr qint64 kMax = std::numeric_limits<int>::max();
    qint64 value = 0;
    for (QChar c : major) {
        value = value * 10 + (c.unicode() - u'0');
        if (value > kMax)
            return int(kMax);
    }
    value = value * 1000 + minor.toInt();
    return int(qMin(value, kMax));
}

void ppParsePageList(const QString &aText, vcl::StringList &aList, bool aTrim)
{
    std::set<int> pages;
    qint64 number = -1;   // the number being read; -1 when none
    qint64 rangeStart = -1;
    auto add = [&pages](qint64 page) {
        if (page <= kPPMaxPageNo)
            pages.insert(int(page));
    };
    auto finishNumber = [&](QChar terminator) {
        add(number);
        bool endedRange = false;
        if (rangeStart >= 0) {
            for (qint64 p = rangeStart + 1; p < number && p <= kPPMaxPageListRange; ++p)
                pages.insert(int(p));
            rangeStart = -1;
            endedRange = true;
        }
        if (terminator == u'-' && !endedRange)
            rangeStart = number;
        number = -1;
    };
    for (QChar c : aText) {
        if (isDigit(c)) {
            // Saturates above the highest page, which is then dropped: no overflow on long runs.
            number = qMin<qint64>(qMax<qint64>(number, 0) * 10 + (c.unicode() - u'0'), qint64(kPPMaxPageNo) + 1);
            continue;
        }
        if (number >= 0)
            finishNumber(c);
    }
    if (number >= 0)
        finishNumber(QChar());

    aList.beginUpdate();
    aList.clear();
    for (int page : pages) {
        QString key = QStringLiteral("%1").arg(page, 8);
        if (aTrim)
            key = key.trimmed();
        aList.add(key);
    }
    aList.endUpdate();
}

// ---- Files, help and resources ---------------------------------------------------------------------

QString ppGetTempPath()
{
    // Qt answers an empty path when TMPDIR names a folder that does not exist; the temporary
    // files must then fail there, with its name, rather than land in the file system's root.
    QString folder = QDir::tempPath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
    if (folder.isEmpty())
        folder = QStringLiteral("/tmp");
    return folder + u'/';
}

QString ppGetTempFileName(const QString &aFolder, const QString &aPrefix) { return vcl::getTempFileName(aFolder, aPrefix); }

void ppSetHelpHandler(TppHelpHandler aHandler) { helpHandler() = std::move(aHandler); }

void ppShowHelpTopic(const QString &aKeyTable, const QString &aHelpFile, const QString &aKeyword)
{
    if (helpHandler()) {
        helpHandler()(aKeyTable, aHelpFile, aKeyword);
        return;
    }
    // No keyword search outside the original help viewer: the desktop opens the file itself.
    if (QFileInfo::exists(aHelpFile))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(aHelpFile).absoluteFilePath()));
}

QString ppGetIDERootDir() { return QString(); }

QPixmap ppLoadBitmap(const QString &aName) { return vcl::loadBitmapResource(aName); }

QPixmap ppLoadGlyph(const QString &aName)
{
    QPixmap glyph = ppLoadBitmap(aName);
    if (!glyph.isNull())
        return glyph;
    const bool mask = aName.endsWith(QLatin1String("MASK"), Qt::CaseInsensitive);
    return ppLoadBitmap(mask ? QStringLiteral("PPNOBITMAPMASK") : QStringLiteral("PPNOBITMAP"));
}

// ---- Mappings and system variable texts --------------------------------------------------------------

TppVarType ppCalcTypeToVarType(TppCalcType aCalcType)
{
    switch (aCalcType) {
    case ctDate: return vtDate;
    case ctDateTime: return vtDateTime;
    case ctPrintDateTime: return vtPrintDateTime;
    case ctPageCount: return vtPageCount;
    case ctPageSet: return vtPageSet;
    case ctPageSetDesc: return vtPageSetDesc;
    case ctPageNo: return vtPageNo;
    case ctPageNoDesc: return vtPageNoDesc;
    case ctTime: return vtTime;
    default: return vtDate;
    }
}

void ppGetSystemVariableText(TppVarType aVarType, int aPageNo, int aPageCount, QString &aText, bool aPrinting,
                             const QDateTime &aPrintDateTime)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString pageNo = QString::number(aPrinting ? aPageNo : 1);
    const QString pageCount = QString::number(aPrinting ? aPageCount : 1);
    const QString pageSet = pageNo + u' ' + ppLoadStr(16) + u' ' + pageCount;
    switch (aVarType) {
    case vtDate: aText = vcl::dateToStr(now.date()); break;
    case vtDateTime: aText = vcl::dateTimeToStr(now); break;
    case vtDocumentName: aText.clear(); break;
    case vtPrintDateTime: aText = vcl::dateTimeToStr(aPrinting ? aPrintDateTime : now); break;
    case vtPageCount: aText = pageCount; break;
    case vtPageSet: aText = pageSet; break;
    case vtPageSetDesc: aText = ppLoadStr(18) + u' ' + pageSet; break;
    case vtPageNo: aText = pageNo; break;
    case vtPageNoDesc: aText = ppLoadStr(18) + u' ' + pageNo; break;
    case vtTime: aText = vcl::timeToStr(now.time()); break;
    }
}

void ppGetCalcText(TppCalcType aCalcType, int aPageNo, int aPageCount, QString &aText, bool aPrinting,
                   const QDateTime &aPrintDateTime)
{
    ppGetSystemVariableText(ppCalcTypeToVarType(aCalcType), aPageNo, aPageCount, aText, aPrinting, aPrintDateTime);
}

// ---- Unit start-up ----------------------------------------------------------------------------------

void ppUtilsInitialize()
{
    // The platform's messages that reach the user (a server that does not answer, a row changed
    // by someone else) read in the program's language, from the same table as every other text.
    vcl::Application::setTextSource([](int aIdent, const QStringList &aValues, const QStringList &aTags) {
        return ppLoadStr(aIdent).isEmpty() ? QString() : ppLoadStrFmt(aIdent, aValues, aTags);
    });
}

void ppUtilsFinalize()
{
    vcl::Application::setTextSource(nullptr);
    ppFreeResourceManager();
    eventHandlers().clear();
    helpHandler() = nullptr;
}
