// platform/vcl/DBGrid.cpp
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/Application.h"

#include <QEvent>
#include <QHeaderView>
#include <algorithm>

namespace vcl::db {

// ---- DataSetModel --------------------------------------------------------------------------------

class DataSetModel::Link : public DataLink
{
public:
    explicit Link(DataSetModel &model) : m_model(model) {}

protected:
    void activeChanged() override { m_model.followDataSet(true); }
    void dataSetChanged() override { m_model.followDataSet(true); }
    void dataSetScrolled(int) override { m_model.followDataSet(false); }
    void editingChanged() override { m_model.followDataSet(true); }
    void recordChanged(Field *) override { m_model.followRecord(); }

private:
    DataSetModel &m_model;
};

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent), m_link(std::make_unique<Link>(*this)) {}

DataSetModel::~DataSetModel() = default;

DataSource *DataSetModel::dataSource() const { return m_link->dataSource(); }

void DataSetModel::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
    followDataSet(true);
}

DataSet *DataSetModel::dataSet() const { return m_link->active() ? m_link->dataSet() : nullptr; }

int DataSetModel::activeRow() const { return m_activeRow; }

void DataSetModel::followDataSet(bool contentChanged)
{
    const DataSet *ds = dataSet();
    const int rows = ds ? ds->viewRowCount() : 0;
    const int columns = ds ? ds->fieldCount() : 0;
    if (rows != m_rows || columns != m_columns) {
        beginResetModel();
        m_rows = rows;
        m_columns = columns;
        endResetModel();
    } else if (contentChanged && rows > 0 && columns > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
    }
    const int previous = m_activeRow;
    m_activeRow = ds ? ds->viewActiveRow() : -1;
    if (m_rows > 0)
        emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
    if (previous != m_activeRow || contentChanged)
        emit activeRowChanged(m_activeRow);
}

void DataSetModel::followRecord()
{
    if (m_activeRow >= 0 && m_activeRow < m_rows && m_columns > 0)
        emit dataChanged(index(m_activeRow, 0), index(m_activeRow, m_columns - 1));
}

int DataSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int DataSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    const DataSet *ds = dataSet();
    if (!ds || !index.isValid() || index.row() >= m_rows || index.column() >= ds->fieldCount())
        return QVariant();
    const Field *field = ds->fields().at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return field->textOf(ds->viewValue(index.row(), index.column()), true);
    case Qt::TextAlignmentRole:
        switch (field->alignment()) {
        case taRightJustify:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case taCenter:
            return int(Qt::AlignCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    const DataSet *ds = dataSet();
    if (orientation == Qt::Horizontal)
        return ds && section < ds->fieldCount() ? QVariant(ds->fields().at(section)->fieldName()) : QVariant();
    // The indicator column: the current row, and whether it is being edited or inserted.
    if (!ds || section != m_activeRow)
        return QString();
    switch (ds->state()) {
    case dsInsert:
        return QStringLiteral("*");
    case dsEdit:
        return QStringLiteral("I");
    default:
        return QStringLiteral("\u25B6");
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---- DBGrid --------------------------------------------------------------------------------------

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), m_model(new DataSetModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumWidth(12);
    connect(m_model, &DataSetModel::activeRowChanged, this, &DBGrid::showActiveRow);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { guarded([this] { fitColumnsToTitles(); }); });
    fitRowHeight();
}

void DBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
}

void DBGrid::fitRowHeight()
{
    // Rows as high as a line of the grid's font, as the platform's grids draw them.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void DBGrid::fitColumnsToTitles()
{
    // The current column's title is drawn bold. Qt's size hint of a title is measured in bold, so
    // each column is at least that wide and the title keeps its letters whichever column is current.
    QHeaderView *header = horizontalHeader();
    for (int column = 0; column < header->count(); ++column)
        header->resizeSection(column, std::max(header->defaultSectionSize(), header->sectionSizeHint(column)));
}

void DBGrid::setReadOnly(bool readOnly)
{
    // Editing in the grid is not offered; the flag only records what the form asked for.
    m_readOnly = readOnly;
}

QFont DBGrid::titleFont() const { return horizontalHeader()->font(); }

void DBGrid::setTitleFont(const QFont &font)
{
    horizontalHeader()->setFont(font);
    fitColumnsToTitles();
}

void DBGrid::showActiveRow(int row)
{
    m_following = true;
    if (row < 0) {
        setCurrentIndex(QModelIndex());
    } else {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex target = m_model->index(row, column);
        setCurrentIndex(target);
        scrollTo(target);
    }
    m_following = false;
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || !current.isValid())
        return;
    DataSet *ds = m_model->dataSet();
    if (!ds || current.row() == ds->viewActiveRow())
        return;
    // The user picked another row: the dataset moves there, and everything that follows it
    // (the report's pipeline among them) hears the scroll.
    vcl::guarded([&] { ds->moveBy(current.row() - ds->viewActiveRow()); });
    // When the move was refused the grid goes back to the row the dataset is on.
    if (current.row() != m_model->activeRow())
        showActiveRow(m_model->activeRow());
}

} // namespace vcl::db
