// tests/designer/DesignerFixture.h
// The start every test of the shown designer window shares: the designer's settings in a folder of
// the test's own, every question answered No, a report with its default bands and the designer
// window on it, shown.
#pragma once

#include "core/ppReport.h"
#include "core/ppTmplat.h"
#include "designer/ppDsgnCt.h"
#include "designer/ppDsgnSurface.h"
#include "designer/ppDsgner.h"
#include "designer/ppEndUsr.h"
#include "designer/ppIniStorage.h"
#include "platform/vcl/ConfigFolder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Streams.h"
#include "tests/designer/SettingsFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace dsgtest {

/// Opens aMenu of the shown window's main menu as a click on its title does and clicks its item
/// aItem with the mouse; returns once what the item started is over.
inline void chooseMenuItem(TppDesignerWindow *aWindow, const char *aMenu, const char *aItem)
{
    QMenu *menu = aWindow->MenuItem(QLatin1String(aMenu))->menu();
    menu->popup(aWindow->mapToGlobal(QPoint(40, 40)));
    QCoreApplication::processEvents();
    QAction *item = aWindow->MenuItem(QLatin1String(aItem));
    ASSERT_TRUE(menu->isVisible() && item->isVisible() && item->isEnabled()) << aItem << " cannot be chosen";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    menu->close();
}

/// A shown designer window of WindowSize() on `report` ("ppReport1", default bands). Fixtures put
/// what the report holds before the window opens in BeforeDesigning.
class DesignerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.isValid());
        vcl::setMessagePresenter([](const vcl::MessageRequest &) { return int(vcl::mrNo); });
        form = vcl::make<vcl::Component>(nullptr);
        report = vcl::make<TppReport>(form);
        report->setName(QStringLiteral("ppReport1"));
        report->CreateDefaultBands();
        detail = report->GetDetailBand();
        BeforeDesigning();
        designer = vcl::make<TppDesigner>(form);
        designer->SetReport(report);
        window = designer->DesignerWindow();
        window->resize(WindowSize());
        window->show();
        QCoreApplication::processEvents();
        surface = window->Surface();
    }
    void TearDown() override
    {
        if (window)
            window->hide();
        if (form)
            form->free();
        QCoreApplication::sendPostedEvents();
        vcl::setMessagePresenter(nullptr);
    }
    /// Runs after the report is made and before the designer opens on it.
    virtual void BeforeDesigning() {}
    virtual QSize WindowSize() const { return QSize(800, 600); }

    static TppDesignControl *control(TppComponent *aComponent)
    {
        return dynamic_cast<TppDesignControl *>(aComponent->DesignControl());
    }
    QWidget *workspace() const { return window->Workspace(); }
    /// The template's text form, as File | Save writes it.
    QByteArray templateBytes()
    {
        auto *storage = static_cast<TppTemplate *>(report->Template());
        storage->SetFormat(ftASCII);
        vcl::MemoryStream stream;
        storage->SaveToStream(stream);
        return stream.bytes();
    }
    /// The folder the designer keeps its settings in.
    QString settingsPath() const { return m_settings.path(); }

    vcl::Component *form = nullptr;
    TppReport *report = nullptr;
    TppBand *detail = nullptr;
    TppDesigner *designer = nullptr;
    TppDesignerWindow *window = nullptr;
    TppDesignSurface *surface = nullptr;

private:
    SettingsFolder m_settings;
};

} // namespace dsgtest
