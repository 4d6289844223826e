// platform/vcl/MetafileCanvas.h
#pragma once
#include "platform/vcl/Canvas.h"

#include <QPicture>
#include <memory>

namespace vcl {

/// A canvas that records into a metafile: everything drawn on it, in the pixels of a reference
/// device (the printer the picture is laid out for), is kept as vector drawing commands (text as
/// text) and played back later scaled into any rectangle at any resolution. The recording goes
/// into the metafile when the canvas closes (close() or its destruction), replacing what the
/// metafile held. The metafile must outlive the canvas.
class MetafileCanvas : public Canvas
{
public:
    /// Records a picture of `size` reference pixels; `reference` gives the resolution that fonts
    /// and the rich text engine measure with.
    MetafileCanvas(Metafile &metafile, QSize size, const DeviceCaps &reference);
    ~MetafileCanvas() override;
    /// Ends the recording and hands it to the metafile; later drawing is not recorded.
    void close();

private:
    Metafile *m_metafile;
    std::shared_ptr<QPicture> m_picture;
    QSize m_size;
    int m_dpiX;
    int m_dpiY;
};

} // namespace vcl
