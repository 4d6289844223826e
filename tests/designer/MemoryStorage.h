// tests/designer/MemoryStorage.h
// Settings kept in memory, for the tool windows' and settings objects' LoadSettings and SaveSettings.
#pragma once

#include "designer/ppIniStorage.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QTime>

// Stands in for the ini storage with a map of strings, so a test can save settings, inspect the
// stored text and load it again. Strings, integers and booleans share that map and come back as
// written; a missing key gives the caller's default. Dates, times and floats are not kept: their
// writes do nothing and their reads return the default.
class MemoryStorage : public TppIniStorage
{
public:
    QMap<QString, QString> values;
    // Lower case makes lookups ignore case, as ini files do. Tests that look into values directly
    // must use this form, such as "dataaccess/datadictionary".
    static QString key(const QString &s, const QString &k) { return s.toLower() + u'/' + k.toLower(); }
    void EraseSection(const QString &) override {}
    // A stored text other than "0" counts as true, even an empty one.
    bool ReadBool(const QString &s, const QString &k, bool d) const override { return values.contains(key(s, k)) ? values[key(s, k)] != QLatin1String("0") : d; }
    QDate ReadDate(const QString &, const QString &, const QDate &d) const override { return d; }
    QDateTime ReadDateTime(const QString &, const QString &, const QDateTime &d) const override { return d; }
    double ReadFloat(const QString &, const QString &, double d) const override { return d; }
    // The default covers a missing key; stored text that is no number gives 0.
    int ReadInteger(const QString &s, const QString &k, int d) const override { return values.contains(key(s, k)) ? values[key(s, k)].toInt() : d; }
    QString ReadString(const QString &s, const QString &k, const QString &d) const override { return values.value(key(s, k), d); }
    QTime ReadTime(const QString &, const QString &, const QTime &d) const override { return d; }
    void WriteBool(const QString &s, const QString &k, bool v) override { values[key(s, k)] = v ? QStringLiteral("1") : QStringLiteral("0"); }
    void WriteDate(const QString &, const QString &, const QDate &) override {}
    void WriteDateTime(const QString &, const QString &, const QDateTime &) override {}
    void WriteFloat(const QString &, const QString &, double) override {}
    void WriteInteger(const QString &s, const QString &k, int v) override { values[key(s, k)] = QString::number(v); }
    void WriteString(const QString &s, const QString &k, const QString &v) override { values[key(s, k)] = v; }
    void WriteTime(const QString &, const QString &, const QTime &) override {}
};
