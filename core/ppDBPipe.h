// core/ppDBPipe.h
#pragma once
#include "core/ppDB.h"
#include "platform/vcl/DB.h"

#include <functional>
#include <memory>

// The dataset pipeline: the concrete record source of the report model, reading a platform dataset
// through a data source. Unit ppDBPipe.

/// The data link through which a dataset pipeline follows its dataset: the dataset opening or
/// closing, and its data changing (also on the check-browse-mode notice). Layout changes reach the
/// layout hook only, which the pipeline leaves unassigned.
class TppDBDataLink : public vcl::db::DataLink
{
public:
    std::function<void()> OnActiveChange;
    std::function<void()> OnDataSetChange;
    std::function<void()> OnLayoutChange;

protected:
    void activeChanged() override;
    void dataSetChanged() override;
    void layoutChanged() override;
    void checkBrowseMode() override;
};

/// A data pipeline over a platform dataset, reached through DataSource. The main window's pipeline
/// is one; templates are loaded from and saved to a database row through one.
///
/// Record access maps onto the dataset: bookmarks are the dataset's row handles, field types are
/// converted by ConvertFieldType, blob and memo columns are read and written as streams (a memo
/// through the program's code page, byte for byte for every text the code page holds). A field
/// name the dataset does not know reads as an empty value; writing to one raises. Opening errors
/// become EDataError with the dataset's message.
class TppDBPipeline : public TppCustomDataPipeline
{
    VCL_CLASS(TppDBPipeline, TppCustomDataPipeline)
public:
    static void describe(vcl::ClassBuilder<TppDBPipeline> &b);
    void create(vcl::Component *aOwner) override;
    void destroy() override;
    void notification(vcl::Component *aComponent, vcl::Operation aOperation) override;
    void Notify(TppCommunicator *aCommunicator, TppNotifyOperation aOperation) override;

    vcl::db::DataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(vcl::db::DataSource *aDataSource);
    /// The data source's dataset, or null.
    vcl::db::DataSet *DataSet() const;
    bool OpenDataSource() const { return m_openDataSource; }
    void SetOpenDataSource(bool aValue) { m_openDataSource = aValue; }
    bool CloseDataSource() const { return m_closeDataSource; }
    void SetCloseDataSource(bool aValue) { m_closeDataSource = aValue; }
    bool RefreshAfterPost() const { return m_refreshAfterPost; }
    void SetRefreshAfterPost(bool aValue) { m_refreshAfterPost = aValue; }

    /// The pipeline data type of a platform field type.
    static TppDataType ConvertFieldType(vcl::db::FieldType aFieldType);
    /// The dataset's field of that name (ignoring case), or null.
    vcl::db::Field *FindDataSetField(const QString &aFieldName) const;
    /// Raises ETemplateSaveError with UI text 53 unless the column's data type is dtBLOB or dtMemo,
    /// the two kinds of column that can hold a template.
    void CheckTemplateField(const QString &aFieldName);
    virtual bool IsBookmarkValid(TppBookmark aBookmark);

    // Record access
    bool GetDataBOF() override;
    bool GetDataEOF() override;
    void OpenDataSet() override;
    void CloseDataSet() override;
    bool GetActive() const override;
    void DataFirst() override;
    void DataLast() override;
    int DataMoveBy(int aDistance) override;
    TppBookmark GetBookmark() override;
    void FreeBookmark(TppBookmark aBookmark) override;
    void GotoBookmark(TppBookmark aBookmark) override;
    int CompareBookmarks(TppBookmark aBookmark1, TppBookmark aBookmark2) override;
    QByteArray GetBookmarkData(TppBookmark aBookmark) override;
    TppBookmark BookmarkFromData(const QByteArray &aData) override;
    QString GetDataSetName() const override;
    void CollectDetailPipelines(const QList<TppDataPipeline *> &aPipelines) override;

    // Fields
    bool GetFieldNames(vcl::StringList &aList) override;
    TAlignment GetFieldAlignment(const QString &aFieldName) override;
    TppDataType GetFieldDataType(const QString &aFieldName) override;
    int GetFieldDisplayWidth(const QString &aFieldName) override;
    int GetFieldSize(const QString &aFieldName) override;
    bool GetFieldIsCalculated(const QString &aFieldName) override;
    bool GetFieldIsNull(const QString &aFieldName) override;
    double GetFieldAsDouble(const QString &aFieldName) override;
    QString GetFieldAsString(const QString &aFieldName) override;
    vcl::Object *GetFieldAsPicture(const QString &aFieldName) override;
    QVariant GetFieldValue(const QString &aFieldName) override;
    /// The dataset's valuesVersion; 0 without records.
    quint64 ValueVersion() const override;

    // Writing
    /// Raises EDataError when the dataset has no such field, so that a write is never lost
    /// silently.
    void SetFieldValue(const QString &aFieldName, const QVariant &aValue) override;
    /// A blob or memo column: its content at the stream's position; a binary column: its bytes;
    /// any other column: its text in the code page and one zero byte. Nothing for a missing field.
    void GetFieldAsStream(const QString &aFieldName, vcl::Stream &aStream) override;
    /// Replaces the content of a blob, memo or binary column with the whole stream. Raises
    /// EDataError for a missing field and ETemplateSaveError (text 53) for a column that cannot
    /// hold a stream: a save never reports success having written nothing.
    void SetFieldFromStream(const QString &aFieldName, vcl::Stream &aStream) override;
    void Edit() override;
    void Insert() override;
    void Delete() override;
    /// Writes the row; with RefreshAfterPost reads the dataset again afterwards.
    void Post() override;
    void Cancel() override;
    /// Opens the dataset, goes to its first row and locates the first row whose field equals the
    /// value (options passed on). A text longer than the column is looked for as it is: no row of a
    /// column that keeps its size can hold it, and a row holding only its first characters belongs
    /// to another name.
    bool Locate(const QString &aFieldName, const QVariant &aValue, vcl::db::LocateOptions aOptions) override;

protected:
    bool StoresMasterDataPipeline() const override;

private:
    /// GetFieldDataType of a field the dataset has.
    TppDataType dataTypeOf(const QString &aFieldName, const vcl::db::Field &aField);
    void DataLinkActiveChanged();
    void DataLinkDataSetChanged();

    vcl::db::DataSource *m_dataSource = nullptr;
    vcl::db::DataSet *m_openedDataSet = nullptr;
    std::unique_ptr<TppDBDataLink> m_dataLink;
    bool m_openDataSource = true;
    bool m_closeDataSource = false;
    bool m_refreshAfterPost = false;
    // True while CloseDataSet closes the dataset, so that the data link does not take it for a
    // close from outside and close the pipeline a second time.
    bool m_closingDataSet = false;
    // The master set only because the datasets are master and detail of each other: it serves
    // while the report runs but is not written into the template, which the user never changed.
    // Compared, never dereferenced.
    const TppDataPipeline *m_masterSetFromDataSet = nullptr;
};

/// A dataset pipeline that lives as a child of another component; it owns the fields and links it
/// makes. Registered for streaming only.
class TppChildDBPipeline : public TppDBPipeline
{
    VCL_CLASS(TppChildDBPipeline, TppDBPipeline)
public:
    bool hasParent() const override { return true; }
    vcl::Component *getChildOwner() override { return this; }
};

/// A data source that lives as a child of another component. Registered for streaming only.
class TppChildDataSource : public vcl::db::DataSource
{
    VCL_CLASS(TppChildDataSource, vcl::db::DataSource)
public:
    bool hasParent() const override { return true; }
};
