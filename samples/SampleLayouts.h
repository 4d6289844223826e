// samples/SampleLayouts.h
// The layouts of the bundled sample database, built with the report classes as the designer
// builds them and written through the report's template, each into the row of the table it
// reports on.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace folionex::samples {

/// One layout of the sample: the table and row that hold it, its name and the template's bytes
/// (text form, or the binary form where Binary says so).
struct SampleLayout
{
    QString table;
    QString keyColumn;
    int key = 0;
    QString name;
    bool binary = false;
    QByteArray body;
};

/// Builds every sample layout afresh (the units must be initialised).
QList<SampleLayout> buildSampleLayouts();

/// The SQL that stores aLayouts into their rows of folnex.db: readable text where the template
/// is text, the bytes as they are otherwise.
QByteArray sampleLayoutsSql(const QList<SampleLayout> &aLayouts);

} // namespace folionex::samples
