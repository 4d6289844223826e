// designer/ppDesignCtrl.h
#pragma once
#include "core/ppDesignCtrlIntf.h"

#include <QPointer>
#include <QWidget>

class TppBand;
class TppComponent;

// The pieces the designer window puts on its workspace when a report makes its design controls
// (designer messages 1136 and 1137): a control per component, a bar under each band's area, and a
// vertical ruler beside it. They show the report as it is laid out; selecting, moving and sizing
// them is the design surface's work, which binds to them through their widgets. The report object
// that asked for one owns it and deletes it when its design controls go.

/// A component's control: it paints the component through the paint hook the component sets.
/// Bounds are workspace pixels.
class TppDesignControl : public QWidget, public TppDesignControlIntf
{
    Q_OBJECT
public:
    explicit TppDesignControl(QWidget *aWorkspace);

    vcl::Component *Component() const override { return m_component; }
    void SetComponent(vcl::Component *aComponent) override { m_component = aComponent; }
    void SetPaintHook(PaintHook aHook) override { m_paintHook = std::move(aHook); }
    int FixedEdges() const override { return m_fixedEdges; }
    void SetFixedEdges(int aEdges) override { m_fixedEdges = aEdges; }
    void Invalidate() override { update(); }
    QRect BoundsRect() const override { return geometry(); }
    void SetBounds(int aLeft, int aTop, int aWidth, int aHeight) override { setGeometry(aLeft, aTop, aWidth, aHeight); }
    bool Visible() const override { return !isHidden(); }
    void SetVisible(bool aVisible) override { setVisible(aVisible); }
    void SetPopupMenu(TppPopupMenu *aMenu) override { m_popupMenu = aMenu; }
    TppPopupMenu *PopupMenu() const { return m_popupMenu; }
    void BringToFront() override { raise(); }
    void SendToBack() override { lower(); }

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    vcl::Component *m_component = nullptr;
    PaintHook m_paintHook;
    int m_fixedEdges = 0;
    TppPopupMenu *m_popupMenu = nullptr;
};

/// The bar under a band's area: 16 pixels high, at the workspace's left, "  ^  " and the band's
/// caption in "MS SANS SERIF" 8 points. Its top is the bottom of the band's area.
class TppDesignBand : public QWidget, public TppDesignBandIntf
{
    Q_OBJECT
public:
    static constexpr int kHeight = 16;
    /// The bar for aBand, named after it, its top at the band's height.
    TppDesignBand(QWidget *aWorkspace, TppBand *aBand);

    TppBand *Band() const { return m_band; }
    QString Text() const override { return m_text; }
    void SetText(const QString &aText) override;
    int Top() const override { return y(); }
    void SetTop(int aTop) override { move(x(), aTop); }
    int Height() const override { return height(); }
    int Width() const override { return width(); }
    void SetWidth(int aWidth) override { resize(aWidth, height()); }
    void SetPopupMenu(TppPopupMenu *aMenu) override { m_popupMenu = aMenu; }
    TppPopupMenu *PopupMenu() const { return m_popupMenu; }
    int MapTopToRulerParent(int aTop, const TppRulerIntf &aRuler) const override;

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    TppBand *m_band = nullptr;
    QString m_text;
    TppPopupMenu *m_popupMenu = nullptr;
};

/// The vertical ruler beside a band's area, in the window's vertical ruler panel.
class TppRuler : public QWidget, public TppRulerIntf
{
    Q_OBJECT
public:
    explicit TppRuler(QWidget *aPanel);

    int Top() const override { return y(); }
    void SetTop(int aTop) override { move(x(), aTop); }
    int Height() const override { return height(); }
    void SetHeight(int aHeight) override { resize(width(), aHeight); }

protected:
    void paintEvent(QPaintEvent *aEvent) override;
};
