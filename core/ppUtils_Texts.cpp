// core/ppUtils_Texts.cpp
// UI texts: the program's string table, language modules and placeholder tags.
#include "core/ppUtils.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/Path.h"

#include <QFile>
#include <array>

namespace {

/// The first line of the program's table and of every language module.
const QByteArray kSignature = QByteArrayLiteral("FOLIONEX TEXTS 1");
/// A module larger than this is not ours (the program's whole table is a few dozen kilobytes).
constexpr qint64 kMaxModuleBytes = 4 * 1024 * 1024;
/// String numbers are those of a 16-bit string table.
constexpr int kMaxIdent = 65535;

const std::array<const char *, 14> kSuffixes = {"dft", "dan", "nld", "eng", "fra", "deu", "ita",
                                                "ptb", "ptg", "esp", "esm", "sve", "nor", "cst"};

/// The tags in the order in which they are converted.
const std::array<QStringView, 15> kTags = {
    u"<page>", u"<pagecount>", u"<documentname>", u"<printername>", u"<columnno>",
    u"<filename>", u"<minbarwidth>", u"<maxbarwidth>", u"<character>", u"<identifier>",
    u"<name>", u"<count>", u"<message>", u"<length>", u"<no>"};

// A format specifier is kFormatMark followed by the character kFormatMark + k for value k (1-based).
// Private-use characters never occur in the texts, so a text cannot forge a specifier by accident;
// a kFormatMark the text does hold is doubled and so stays literal.
constexpr char16_t kFormatMark = 0xE000;
constexpr int kMaxFormatValues = 255;

QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar n = text[i + 1];
            if (n == u'n' || n == u't' || n == u'\\') {
                out += n == u'n' ? QChar(u'\n') : n == u't' ? QChar(u'\t') : QChar(u'\\');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

/// Parses the texts format (docs/language-modules.md). False when `bytes` is not in it; malformed
/// lines are skipped, and of two texts with one number the first counts.
bool parseTexts(const QByteArray &bytes, QHash<int, QString> &texts)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    qsizetype lineEnd = data.indexOf('\n');
    QByteArray first = data.left(lineEnd < 0 ? data.size() : lineEnd);
    if (first.endsWith('\r'))
        first.chop(1);
    if (first != kSignature)
        return false;
    const QString text = QString::fromUtf8(data);
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QStringView line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0)
            continue;
        QStringView number = line.left(tab);
        if (number.endsWith(u'*')) // marks a text written for this program; same meaning
            number.chop(1);
        bool digits = !number.isEmpty() && number.size() <= 5;
        for (QChar c : number)
            digits = digits && c >= u'0' && c <= u'9';
        if (!digits)
            continue;
        const int ident = number.toInt();
        if (ident > kMaxIdent || texts.contains(ident))
            continue;
        texts.insert(ident, unescape(line.mid(tab + 1)));
    }
    return true;
}

/// The program's own table, read from the resources on first use.
const QHash<int, QString> &programTable()
{
    static const QHash<int, QString> table = [] {
        QHash<int, QString> t;
        QFile f(QStringLiteral(":/uitexts.txt"));
        if (f.open(QIODevice::ReadOnly))
            parseTexts(f.readAll(), t);
        Q_ASSERT_X(!t.isEmpty(), "programTable", "the UI text table is compiled into the program");
        return t;
    }();
    return table;
}

std::unique_ptr<TppResourceManager> &sharedManager()
{
    static std::unique_ptr<TppResourceManager> manager;
    return manager;
}

} // namespace

QString ppLanguageSuffix(TppLanguageType aLanguage)
{
    const auto i = std::size_t(aLanguage);
    return QString::fromLatin1(i < kSuffixes.size() ? kSuffixes[i] : kSuffixes[0]);
}

// ---- TppResourceManager --------------------------------------------------------------------------

struct TppResourceManager::Module
{
    QHash<int, QString> texts;
};

TppResourceManager::TppResourceManager() = default;
TppResourceManager::~TppResourceManager() = default;

QString TppResourceManager::moduleFolder() const
{
    return m_moduleFolder.isEmpty() ? vcl::Application::exeFolder() : m_moduleFolder;
}

std::unique_ptr<TppResourceManager::Module> TppResourceManager::loadModule(const QString &aBaseName,
                                                                             TppLanguageType aLanguage) const
{
    const QString fileName = vcl::Path::normalize(vcl::Path::includeTrailingDelimiter(moduleFolder()) + aBaseName +
                                                  u'.' + ppLanguageSuffix(aLanguage));
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxModuleBytes)
        return nullptr;
    auto module = std::make_unique<Module>();
    if (!parseTexts(f.read(kMaxModuleBytes), module->texts))
        return nullptr;
    return module;
}

void TppResourceManager::recount()
{
    m_loadedCount = 0;
    for (const Group &g : m_groups)
        m_loadedCount += g.module ? 1 : 0;
}

bool TppResourceManager::setLanguage(TppLanguageType aLanguage)
{
    if (aLanguage == m_language)
        return true; // the loaded modules are those of this language already
    // The new modules are loaded beside the old ones, so that a refusal leaves the old ones
    // untouched instead of unloading and loading them again.
    std::vector<std::unique_ptr<Module>> loaded;
    int count = 0;
    for (const Group &g : m_groups) {
        loaded.push_back(loadModule(g.baseName, aLanguage));
        count += loaded.back() ? 1 : 0;
    }
    if (aLanguage != lgDefault && count == 0)
        return false;
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        m_groups[i].module = std::move(loaded[i]);
    m_language = aLanguage;
    recount();
    return true;
}

void TppResourceManager::addResourceModule(const QString &aBaseName)
{
    for (const Group &g : m_groups)
        if (ppTextEqual(g.baseName, aBaseName))
            return;
    m_groups.push_back(Group{aBaseName, loadModule(aBaseName, m_language)});
    recount();
}

void TppResourceManager::removeResourceModule(const QString &aBaseName)
{
    for (auto it = m_groups.begin(); it != m_groups.end(); ++it) {
        if (ppTextEqual(it->baseName, aBaseName)) {
            m_groups.erase(it);
            recount();
            return;
        }
    }
}

QStringList TppResourceManager::resourceModules() const
{
    QStringList names;
    for (const Group &g : m_groups)
        names << g.baseName;
    return names;
}

bool TppResourceManager::isModuleLoaded(const QString &aBaseName) const
{
    for (const Group &g : m_groups)
        if (ppTextEqual(g.baseName, aBaseName))
            return g.module != nullptr;
    return false;
}

QString TppResourceManager::getString(int aIdent) const
{
    QString text;
    for (const Group &g : m_groups) {
        if (g.module) {
            text = g.module->texts.value(aIdent);
            if (!text.isEmpty())
                break;
        }
    }
    if (text.isEmpty())
        text = programTable().value(aIdent);
    text.truncate(kPPMaxTextLength);
    return text;
}

// ---- Shared instance and loaders -------------------------------------------------------------------

TppResourceManager &ppResourceManager()
{
    auto &manager = sharedManager();
    if (!manager)
        manager = std::make_unique<TppResourceManager>();
    return *manager;
}

void ppFreeResourceManager() { sharedManager().reset(); }

QString ppLoadStr(int n) { return ppResourceManager().getString(n + kPPStringBase); }

QString ppLoadStrFmt(int n, const QStringList &aValues, const QStringList &aTags)
{
    return ppFormat(ppConvertTagsToFormat(ppLoadStr(n), aTags), aValues);
}

QString ppConvertTagsToFormat(const QString &aText, const QStringList &aTags)
{
    // One scan from the left. Tags start with '<', end with '>' and hold neither inside, so they
    // never overlap, and replacing them one kind after another would give the same result.
    QString out;
    out.reserve(aText.size());
    QHash<QString, int> seen; // occurrences of each tag so far
    int position = 0;         // tags so far, for the case without aTags
    qsizetype i = 0;
    while (i < aText.size()) {
        const QChar c = aText[i];
        if (c == QChar(kFormatMark)) {
            out += QChar(kFormatMark);
            out += QChar(kFormatMark);
            ++i;
            continue;
        }
        const QStringView *tag = nullptr;
        if (c == u'<') {
            for (const QStringView &t : kTags) {
                if (QStringView(aText).mid(i).startsWith(t)) {
                    tag = &t;
                    break;
                }
            }
        }
        if (!tag) {
            out += c;
            ++i;
            continue;
        }
        int value = 0; // 1-based; 0 leaves the tag as written
        if (aTags.isEmpty()) {
            value = ++position;
        } else {
            const QString name = tag->toString();
            const int occurrence = seen[name]++;
            int given = 0;
            for (qsizetype k = 0; k < aTags.size(); ++k) {
                if (aTags[k] == name) {
                    value = int(k) + 1;
                    if (given++ == occurrence)
                        break;
                }
            }
        }
        if (value > 0 && value <= kMaxFormatValues) {
            out += QChar(kFormatMark);
            out += QChar(char16_t(kFormatMark + value));
        } else {
            out += *tag;
        }
        i += tag->size();
    }
    return out;
}

QString ppFormat(const QString &aFormat, const QStringList &aValues)
{
    QString out;
    out.reserve(aFormat.size());
    for (qsizetype i = 0; i < aFormat.size(); ++i) {
        const QChar c = aFormat[i];
        if (c != QChar(kFormatMark) || i + 1 >= aFormat.size()) {
            out += c;
            continue;
        }
        const char16_t next = aFormat[++i].unicode();
        if (next == kFormatMark) {
            out += QChar(kFormatMark);
            continue;
        }
        const int k = int(next) - int(kFormatMark);
        if (k >= 1 && k <= kMaxFormatValues) {
            if (k <= aValues.size())
                out += aValues[k - 1];
        } else {
            out += c;
            out += QChar(next);
        }
    }
    return out;
}
