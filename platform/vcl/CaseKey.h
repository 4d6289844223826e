// platform/vcl/CaseKey.h
#pragma once

#include <QString>

namespace vcl {

/// The key under which a name is found regardless of case: its case-folded form. Component,
/// property and user names are nearly always ASCII, whose folding is the lower case of the letters,
/// found without the Unicode tables (a template of thousands of components keys every name it reads).
inline QString caseKey(const QString &name)
{
    for (QChar c : name)
        if (c.unicode() >= 0x80)
            return name.toCaseFolded();
    QString key = name;
    for (QChar &c : key)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return key;
}

/// True when `name` is ASCII, where equal keys mean names equal regardless of case.
inline bool isAsciiName(const QString &name)
{
    for (QChar c : name)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace vcl
