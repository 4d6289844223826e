// platform/vcl/DBGrid.h
#pragma once
#include "platform/vcl/DB.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <memory>

namespace vcl::db {

/// The rows and fields of the dataset behind a data source, as a Qt table model. It follows the
/// dataset through a data link: opening, closing, scrolling, editing and posting update it, and
/// activeRowChanged tells the view which row is current. Cells show the fields' display texts;
/// the vertical header marks the current row.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);
    ~DataSetModel() override;

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    DataSet *dataSet() const;
    /// The dataset's current row; -1 when there is none.
    int activeRow() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void activeRowChanged(int row);

private:
    class Link;
    friend class Link;
    void followDataSet(bool contentChanged);
    void followRecord();

    std::unique_ptr<Link> m_link;
    int m_rows = 0;
    int m_columns = 0;
    int m_activeRow = -1;
};

/// A read-only grid over a data source. Clicking a row makes it the dataset's current row.
class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_model->dataSource(); }
    void setDataSource(DataSource *source) { m_model->setDataSource(source); }
    DataSetModel *dataSetModel() const { return m_model; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    QFont titleFont() const;
    void setTitleFont(const QFont &font);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void changeEvent(QEvent *event) override;

private:
    void showActiveRow(int row);
    void fitRowHeight();
    void fitColumnsToTitles();

    DataSetModel *m_model;
    bool m_readOnly = true;
    bool m_following = false;
};

} // namespace vcl::db
