// dialogs/ppLabelDef.h
#pragma once
#include "core/ppTypes.h"
#include "platform/vcl/Classes.h"

#include <QString>

#include <array>
#include <vector>

class TppCustomReport;
namespace vcl {
class StringList;
}

// Label stocks: the definitions of the label maker's sheets (one definition string per product
// code), grouped in label sets by printer kind, a registry of the sets, the parser of a definition
// and the operation that sets a report up for a stock: its paper, margins, one detail band per
// label and a column per label across.
//
// A definition string is one line of comma-separated fields, neither quoted nor trimmed (a code
// may hold blanks or a double quote): kind, code, label width and height, paper width and height,
// top, bottom, left and right margin, orientation (0 portrait, 1 landscape), row spacing (the gap
// below each label), units (a TppUnitType ordinal), N, then N column lefts. Numbers are written
// with '.' whatever the locale.
//
// Every product of a set is listed, in the maker's catalogue order; a product whose measurements
// are not known here keeps its place in the list, but cannot be parsed or applied (it raises
// EppLabelDefinitionError saying so in the user's language) so no label is ever printed in
// invented places.

/// A definition cannot be used: its measurements are unknown, or the string is malformed.
class EppLabelDefinitionError : public vcl::Exception
{
public:
    using vcl::Exception::Exception;
};

/// The most column positions a definition may carry.
constexpr int ppMaxLabelColumns = 11;

/// A parsed definition. Sizes are in Units.
struct TppLabelDefinition
{
    QString SetName;
    bool IsDotMatrix = false;
    QString Kind;
    QString Code;
    float LabelWidth = 0;
    float LabelHeight = 0;
    float PaperWidth = 0;
    float PaperHeight = 0;
    float MarginTop = 0;
    float MarginBottom = 0;
    float MarginLeft = 0;
    float MarginRight = 0;
    uint8_t Orientation = 0;
    float RowSpacing = 0;
    uint8_t Units = utInches;
    int ColumnCount = 0;
    std::array<float, ppMaxLabelColumns> ColumnPositions{};
};

/// A label set: a run of the definition table, named, for one printer kind. The five sets are
/// fixed objects (compared by address, like classes); lists carry them as their objects.
class TppLabelSet : public vcl::Object
{
public:
    TppLabelSet(const char *aClassName, const char *aName, bool aDotMatrix, int aFirst, int aCount)
        : m_className(aClassName), m_name(aName), m_dotMatrix(aDotMatrix), m_first(aFirst), m_count(aCount)
    {
    }
    QString ClassName() const { return QString::fromLatin1(m_className); }
    QString GetName() const { return QString::fromLatin1(m_name); }
    bool IsDotMatrix() const { return m_dotMatrix; }
    int GetCount() const { return m_count; }
    /// The product code of entry aIndex (trailing blanks kept). Raises for an index out of range.
    QString GetCode(int aIndex) const;
    /// The definition string of entry aIndex; empty when its measurements are not known. Raises
    /// for an index out of range.
    QString GetDefinition(int aIndex) const;
    /// The kind of label of entry aIndex as its definition or, for a product whose sheet is not
    /// known, a source names it; empty when none does. Raises for an index out of range.
    QString GetKind(int aIndex) const;
    /// Whether entry aIndex has known measurements (false out of range).
    bool IsKnown(int aIndex) const;

private:
    void checkIndex(int aIndex) const;
    const char *m_className;
    const char *m_name;
    bool m_dotMatrix;
    int m_first;
    int m_count;
};

const TppLabelSet *TppAveryStdLaserJetLabels();
const TppLabelSet *TppAveryStdDotMatrixLabels();
const TppLabelSet *TppAveryA4A5LaserJetLabels();
const TppLabelSet *TppAveryUKDotMatrixLabels();
const TppLabelSet *TppAveryFranceDotMatrixLabels();

/// Adds the set unless it is registered.
void ppRegisterLabelSet(const TppLabelSet *aSet);
/// Removes the set when registered.
void ppUnRegisterLabelSet(const TppLabelSet *aSet);
/// The registered sets, in registration order.
const std::vector<const TppLabelSet *> &ppLabelSetList();
/// Clears aList, then adds (name, set) for every registered set of the printer kind, in order.
void ppGetLabelSets(bool aDotMatrix, vcl::StringList *aList);
/// Clears aList; for the set of that name (ignoring case) among the kind's sets, adds (description,
/// set) for each of its entries. An unknown name leaves the list empty.
void ppGetLabelNames(const QString &aSetName, bool aDotMatrix, vcl::StringList *aList);
/// "code - kind"; for a product whose measurements are not known, its kind as a source names it,
/// or that its size is unknown.
QString ppGetLabelDescription(const TppLabelSet *aSet, int aIndex);
/// Parses a definition string (for aSet's name and printer kind). Raises EppLabelDefinitionError
/// for a wrong field count, a number that does not convert or more than ppMaxLabelColumns columns.
TppLabelDefinition ppParseLabelDefinitionString(const QString &aDefinition, const TppLabelSet *aSet = nullptr);
/// Parses entry aIndex of aSet into aDefinition. Raises EppLabelDefinitionError for an index out of
/// range or a product without known measurements; aDefinition is then unchanged.
void ppParseLabelDefinition(const TppLabelSet *aSet, int aIndex, TppLabelDefinition &aDefinition);
/// Sets the report up for the stock, in this order: units; orientation (it swaps the paper's sides,
/// so it goes first), paper width and height, margins; the detail band's height and bottom offset;
/// columns; column positions (only for two or more columns); column width last (setting columns
/// recomputes it); the header and footer bands are freed.
void ppApplyLabelDefinition(const TppLabelDefinition &aDefinition, TppCustomReport *aReport);

/// Registers the standard sets (dot matrix, then laser) and the international sets (A4/A5, UK,
/// France); shut-down takes them off in reverse.
void ppLabelDefInitialize();
void ppLabelDefFinalize();
