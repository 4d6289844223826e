// samples/SampleLayouts.cpp
#include "samples/SampleLayouts.h"

#include "components/ppCtrls.h"
#include "components/ppCtrls_Graphic.h"
#include "components/ppVar.h"
#include "core/ppBandKinds.h"
#include "core/ppDBPipe.h"
#include "core/ppGroup.h"
#include "core/ppPrintr.h"
#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "core/ppUtils.h"
#include "platform/vcl/AnsiCodec.h"
#include "platform/vcl/Streams.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace folionex::samples {
namespace {

const QString kNameField = QStringLiteral("format_name");
const QString kTemplateField = QStringLiteral("format_body");
constexpr int kMm = 1000;

/// A report as the main window holds it: "ppReport1" over the window's one pipeline
/// "ppDBPipeline1", in a form of their own. Components are named as the designer names them.
class LayoutBuilder
{
public:
    explicit LayoutBuilder(const QString &aDocumentName)
    {
        m_form = vcl::make<vcl::Component>();
        m_form->setName(QStringLiteral("Form1"));
        m_pipeline = vcl::make<TppDBPipeline>(m_form);
        m_pipeline->setName(QStringLiteral("ppDBPipeline1"));
        m_report = vcl::make<TppReport>(m_form);
        m_report->setName(QStringLiteral("ppReport1"));
        m_report->SetDataPipeline(m_pipeline);
        // As the main window hands its report to the designer.
        m_report->setAllowPrintToFile(true);
        TppPrinterSetup *setup = m_report->PrinterSetup();
        setup->setDocumentName(aDocumentName);
        setup->setPaperName(QStringLiteral("A4"));
        TppPageDef *page = setup->PageDef();
        page->setmmMarginLeft(10 * kMm);
        page->setmmMarginRight(10 * kMm);
        page->setmmMarginTop(10 * kMm);
        page->setmmMarginBottom(10 * kMm);
    }
    ~LayoutBuilder() { m_form->free(); }
    LayoutBuilder(const LayoutBuilder &) = delete;
    LayoutBuilder &operator=(const LayoutBuilder &) = delete;

    TppReport *report() const { return m_report; }
    TppDBPipeline *pipeline() const { return m_pipeline; }

    template <class T>
    T *band(int aHeight)
    {
        auto *b = vcl::make<T>(m_form);
        b->setName(nextName(T::staticClassInfo().name()));
        b->SetReport(m_report);
        b->SetmmHeight(aHeight);
        return b;
    }

    /// The group breaking on aField, with its header and footer bands.
    std::tuple<TppGroup *, TppBand *, TppBand *> group(const QString &aField, int aHeaderHeight, int aFooterHeight)
    {
        auto *g = vcl::make<TppGroup>(m_form);
        g->setName(nextName(QStringLiteral("TppGroup")));
        g->SetReport(m_report);
        g->SetDataPipeline(m_pipeline);
        g->SetBreakName(aField);
        auto *header = vcl::make<TppGroupHeaderBand>(m_form);
        header->setName(nextName(QStringLiteral("TppGroupHeaderBand")));
        header->SetGroup(g);
        header->SetmmHeight(aHeaderHeight);
        auto *footer = vcl::make<TppGroupFooterBand>(m_form);
        footer->setName(nextName(QStringLiteral("TppGroupFooterBand")));
        footer->SetGroup(g);
        footer->SetmmHeight(aFooterHeight);
        return {g, header, footer};
    }

    template <class T>
    T *add(TppBand *aBand, int aLeft, int aTop, int aWidth, int aHeight)
    {
        auto *c = vcl::make<T>(m_form);
        const QString name = nextName(T::staticClassInfo().name());
        c->setName(name);
        c->SetUserName(name.mid(2));
        c->SetBand(aBand);
        c->SetmmBounds(aLeft, aTop, aWidth, aHeight);
        return c;
    }

    /// A text in aFont of aSize points; right-aligned texts keep their box.
    template <class T>
    T *text(TppBand *aBand, int aLeft, int aTop, int aWidth, int aSize = 10, const QString &aFont = QStringLiteral("宋体"),
            bool aBold = false, TppTextAlignment aAlignment = taLeftJustified)
    {
        auto *t = add<T>(aBand, aLeft, aTop, aWidth, aSize * 353 * 13 / 10);
        t->SetAutoSize(false);
        auto *font = t->Font();
        font->setCharset(vcl::GB2312_CHARSET);
        font->setName(aFont);
        font->setSize(aSize);
        if (aBold)
            font->setStyle(vcl::TFontStyles{vcl::fsBold});
        t->SetTransparent(true);
        t->SetTextAlignment(aAlignment);
        return t;
    }

    TppLabel *label(TppBand *aBand, const QString &aCaption, int aLeft, int aTop, int aWidth, int aSize = 10,
                    const QString &aFont = QStringLiteral("宋体"), bool aBold = false,
                    TppTextAlignment aAlignment = taLeftJustified)
    {
        auto *l = text<TppLabel>(aBand, aLeft, aTop, aWidth, aSize, aFont, aBold, aAlignment);
        l->SetCaption(aCaption);
        return l;
    }

    template <class T = TppDBText>
    T *field(TppBand *aBand, const QString &aField, int aLeft, int aTop, int aWidth, int aSize = 10, bool aBold = false,
             TppTextAlignment aAlignment = taLeftJustified)
    {
        auto *t = text<T>(aBand, aLeft, aTop, aWidth, aSize, QStringLiteral("宋体"), aBold, aAlignment);
        t->SetDataPipeline(m_pipeline);
        t->SetDataField(aField);
        return t;
    }

    TppSystemVariable *systemVariable(TppBand *aBand, TppVarType aType, int aLeft, int aTop, int aWidth,
                                      TppTextAlignment aAlignment)
    {
        auto *v = text<TppSystemVariable>(aBand, aLeft, aTop, aWidth, 9, QStringLiteral("宋体"), false, aAlignment);
        v->SetVarType(aType);
        return v;
    }

    TppLine *line(TppBand *aBand, int aLeft, int aTop, int aWidth, TppLinePositionType aPosition = lpTop,
                  float aWeight = 0.75f)
    {
        auto *l = add<TppLine>(aBand, aLeft, aTop, aWidth, 1 * kMm);
        l->SetPosition(aPosition);
        l->SetWeight(aWeight);
        return l;
    }

    /// The template written in its text or binary form, with the storage settings the main
    /// window gives a row's layout.
    QByteArray save(const QString &aName, bool aBinary)
    {
        auto *settings = static_cast<TppTemplate *>(m_report->Template());
        settings->SetFormat(aBinary ? ftBinary : ftASCII);
        settings->SetSaveTo(stDatabase);
        settings->DatabaseSettings()->SetDataPipeline(m_pipeline);
        settings->DatabaseSettings()->SetName(aName);
        settings->DatabaseSettings()->SetNameField(kNameField);
        settings->DatabaseSettings()->SetTemplateField(kTemplateField);
        vcl::MemoryStream stream;
        settings->SaveToStream(stream);
        return stream.bytes();
    }

private:
    QString nextName(const QString &aClassName)
    {
        const QString stem = QStringLiteral("pp") + aClassName.mid(3);
        return stem + QString::number(++m_counts[stem]);
    }

    vcl::Component *m_form = nullptr;
    TppDBPipeline *m_pipeline = nullptr;
    TppReport *m_report = nullptr;
    QHash<QString, int> m_counts;
};

constexpr int kPageWidth = 190 * kMm;
const QString kTitleFont = QStringLiteral("黑体");
const QString kMoney = QStringLiteral("#,0.00");

/// Page footer: a rule, the sample's name and "页数 N of M".
void pageFooter(LayoutBuilder &b)
{
    TppBand *footer = b.band<TppFooterBand>(10 * kMm);
    b.line(footer, 0, 1 * kMm, kPageWidth);
    b.label(footer, QStringLiteral("Folionex 示例数据库"), 0, 3 * kMm, 60 * kMm, 9);
    b.systemVariable(footer, vtPageSetDesc, kPageWidth - 50 * kMm, 3 * kMm, 50 * kMm, taRightJustified);
}

/// Customers one a line: company, contact, city and phone under a page header with headings.
SampleLayout customerList()
{
    LayoutBuilder b(QStringLiteral("客户清单"));
    TppBand *header = b.band<TppHeaderBand>(24 * kMm);
    b.label(header, QStringLiteral("客户清单"), 0, 2 * kMm, kPageWidth, 16, kTitleFont, true, taCentered);
    b.systemVariable(header, vtPrintDateTime, kPageWidth - 60 * kMm, 10 * kMm, 60 * kMm, taRightJustified);
    const struct
    {
        const char *caption;
        const char *field;
        int left;
        int width;
    } columns[] = {{"公司名称", "customer_name", 0, 78}, {"联系人", "contact", 82, 24},
                   {"城市", "city", 110, 22},           {"电话", "phone", 136, 54}};
    for (const auto &c : columns)
        b.label(header, QString::fromUtf8(c.caption), c.left * kMm, 17 * kMm, c.width * kMm, 10, kTitleFont);
    b.line(header, 0, 23 * kMm, kPageWidth, lpTop, 1.5f);
    TppBand *detail = b.band<TppDetailBand>(6 * kMm);
    for (const auto &c : columns)
        b.field(detail, QString::fromUtf8(c.field), c.left * kMm, 1 * kMm, c.width * kMm);
    pageFooter(b);
    return {QStringLiteral("customers"), QStringLiteral("customer_id"), 1, QStringLiteral("客户清单"), false,
            b.save(QStringLiteral("客户清单"), false)};
}

/// Orders grouped by customer: each customer's total ahead in its header, the count and total at
/// its end, the grand total in the summary.
SampleLayout ordersByCustomer()
{
    LayoutBuilder b(QStringLiteral("客户订单汇总"));
    TppBand *header = b.band<TppHeaderBand>(24 * kMm);
    b.label(header, QStringLiteral("客户订单汇总"), 0, 2 * kMm, kPageWidth, 16, kTitleFont, true, taCentered);
    b.systemVariable(header, vtPrintDateTime, kPageWidth - 60 * kMm, 10 * kMm, 60 * kMm, taRightJustified);
    b.label(header, QStringLiteral("订单号"), 10 * kMm, 17 * kMm, 20 * kMm, 10, kTitleFont);
    b.label(header, QStringLiteral("订单日期"), 36 * kMm, 17 * kMm, 30 * kMm, 10, kTitleFont);
    b.label(header, QStringLiteral("销售员"), 72 * kMm, 17 * kMm, 30 * kMm, 10, kTitleFont);
    b.label(header, QStringLiteral("金额（元）"), 140 * kMm, 17 * kMm, 50 * kMm, 10, kTitleFont, false,
            taRightJustified);
    b.line(header, 0, 23 * kMm, kPageWidth, lpTop, 1.5f);

    TppBand *detail = b.band<TppDetailBand>(5 * kMm);
    b.field(detail, QStringLiteral("order_id"), 10 * kMm, 0, 20 * kMm);
    b.field(detail, QStringLiteral("order_date"), 36 * kMm, 0, 30 * kMm);
    b.field(detail, QStringLiteral("salesperson"), 72 * kMm, 0, 30 * kMm);
    b.field(detail, QStringLiteral("amount"), 140 * kMm, 0, 50 * kMm, 10, false, taRightJustified)
        ->SetDisplayFormat(kMoney);

    pageFooter(b);
    TppBand *summary = b.band<TppSummaryBand>(14 * kMm);

    const auto [group, groupHeader, groupFooter] = b.group(QStringLiteral("customer_name"), 9 * kMm, 9 * kMm);
    b.field(groupHeader, QStringLiteral("customer_name"), 0, 3 * kMm, 100 * kMm, 11, true);
    b.label(groupHeader, QStringLiteral("订单合计"), 104 * kMm, 3 * kMm, 30 * kMm, 9, QStringLiteral("宋体"), false,
            taRightJustified);
    auto *ahead = b.field<TppDBCalc>(groupHeader, QStringLiteral("amount"), 140 * kMm, 3 * kMm, 50 * kMm, 11, true,
                                     taRightJustified);
    ahead->SetResetGroup(group);
    ahead->SetLookAhead(true);
    ahead->SetDisplayFormat(kMoney);

    b.line(groupFooter, 100 * kMm, 0, 90 * kMm, lpTop, 0.5f);
    auto *count = b.field<TppDBCalc>(groupFooter, QStringLiteral("order_id"), 72 * kMm, 2 * kMm, 30 * kMm);
    count->SetDBCalcType(dcCount);
    count->SetResetGroup(group);
    count->SetDisplayFormat(QStringLiteral("0 笔订单"));
    b.label(groupFooter, QStringLiteral("小计"), 104 * kMm, 2 * kMm, 30 * kMm, 10, QStringLiteral("宋体"), true,
            taRightJustified);
    auto *subtotal = b.field<TppDBCalc>(groupFooter, QStringLiteral("amount"), 140 * kMm, 2 * kMm, 50 * kMm, 10, true,
                                        taRightJustified);
    subtotal->SetResetGroup(group);
    subtotal->SetDisplayFormat(kMoney);

    b.line(summary, 0, 1 * kMm, kPageWidth, lpTop, 1.5f);
    auto *orders = b.field<TppDBCalc>(summary, QStringLiteral("order_id"), 72 * kMm, 4 * kMm, 30 * kMm);
    orders->SetDBCalcType(dcCount);
    orders->SetDisplayFormat(QStringLiteral("0 笔订单"));
    b.label(summary, QStringLiteral("总计"), 104 * kMm, 4 * kMm, 30 * kMm, 12, kTitleFont, true, taRightJustified);
    b.field<TppDBCalc>(summary, QStringLiteral("amount"), 136 * kMm, 4 * kMm, 54 * kMm, 12, true, taRightJustified)
        ->SetDisplayFormat(kMoney);
    return {QStringLiteral("order_totals"), QStringLiteral("seq"), 1, QStringLiteral("客户订单汇总"), false,
            b.save(QStringLiteral("客户订单汇总"), false)};
}

/// Address labels three across, left to right, each in a rounded frame: company, address,
/// addressee and phone.
SampleLayout addressLabels()
{
    LayoutBuilder b(QStringLiteral("客户地址标签"));
    TppReport *report = b.report();
    constexpr int kColumn = kPageWidth / 3;
    report->SetColumns(3);
    report->SetmmColumnWidth(kColumn);
    auto *detail = b.band<TppDetailBand>(38 * kMm);
    detail->SetColumnTraversal(ctLeftToRight);
    auto *frame = b.add<TppShape>(detail, 1 * kMm, 1 * kMm, kColumn - 2 * kMm, 35 * kMm);
    frame->SetShape(stRoundRect);
    constexpr int kInner = kColumn - 10 * kMm;
    b.field(detail, QStringLiteral("customer_name"), 5 * kMm, 4 * kMm, kInner, 10, true);
    b.field(detail, QStringLiteral("address"), 5 * kMm, 11 * kMm, kInner, 9);
    b.label(detail, QStringLiteral("收件人："), 5 * kMm, 18 * kMm, 16 * kMm, 9);
    b.field(detail, QStringLiteral("contact"), 21 * kMm, 18 * kMm, kInner - 16 * kMm, 9);
    b.label(detail, QStringLiteral("电话："), 5 * kMm, 25 * kMm, 16 * kMm, 9);
    b.field(detail, QStringLiteral("phone"), 21 * kMm, 25 * kMm, kInner - 16 * kMm, 9);
    return {QStringLiteral("customers"), QStringLiteral("customer_id"), 2, QStringLiteral("客户地址标签"), true,
            b.save(QStringLiteral("客户地址标签"), true)};
}

QByteArray quoted(const QByteArray &aText) { return "'" + QByteArray(aText).replace('\'', "''") + "'"; }

/// The SQL literal of a layout. A text template goes into its text column as the program writes
/// it there: decoded from the code page, lines ending in CR LF, kept readable in the script. A
/// binary one keeps its bytes.
QByteArray literal(const SampleLayout &aLayout)
{
    const QByteArray hex = "X'" + aLayout.body.toHex().toUpper() + "'";
    if (aLayout.binary)
        return hex;
    const vcl::AnsiCodec &codec = vcl::AnsiCodec::current();
    const QString text = codec.decode(aLayout.body);
    QByteArray lf = text.toUtf8();
    lf.replace("\r\n", "\n");
    const bool plain = codec.encode(text) == aLayout.body && std::none_of(lf.begin(), lf.end(), [](char c) {
        return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f;
    });
    if (!plain)
        return "CAST(" + hex + " AS TEXT)";
    if (lf == text.toUtf8())
        return quoted(lf);
    return "replace(" + quoted(lf) + ", char(10), char(13) || char(10))";
}

} // namespace

QList<SampleLayout> buildSampleLayouts() { return {customerList(), ordersByCustomer(), addressLabels()}; }

QByteArray sampleLayoutsSql(const QList<SampleLayout> &aLayouts)
{
    QByteArray sql = "-- Generated by sample-layouts from the report classes; do not edit by hand: change\n"
                     "-- samples/SampleLayouts.cpp and run  build/bin/sample-layouts > samples/layouts.sql\n"
                     "BEGIN;\n";
    for (const SampleLayout &l : aLayouts) {
        sql += "\n-- " + l.name.toUtf8() + (l.binary ? " (binary form)" : "") + "\n";
        sql += "UPDATE " + l.table.toUtf8() + " SET " + kNameField.toUtf8() + " = " + quoted(l.name.toUtf8()) + ",\n";
        sql += "    " + kTemplateField.toUtf8() + " = " + literal(l) + "\n";
        sql += "WHERE " + l.keyColumn.toUtf8() + " = " + QByteArray::number(l.key) + ";\n";
    }
    sql += "\nCOMMIT;\n";
    return sql;
}

} // namespace folionex::samples
