// platform/vcl/MetafileCanvas.cpp
#include "platform/vcl/MetafileCanvas.h"

namespace vcl {

// Records drawing in a QPicture and gives it to a metafile on closing. The recording device takes
// the reference's resolution but the picture's own size. Closing releases the device before the
// picture moves on, and a second close does nothing.
MetafileCanvas::MetafileCanvas(Metafile &metafile, QSize size, const DeviceCaps &reference)
    : m_metafile(&metafile), m_picture(std::make_shared<QPicture>()), m_size(size), m_dpiX(reference.logPixelsX),
      m_dpiY(reference.logPixelsY)
{
    DeviceCaps caps = reference;
    caps.horzRes = caps.physicalWidth = size.width();
    caps.vertRes = caps.physicalHeight = size.height();
    caps.physicalOffsetX = caps.physicalOffsetY = 0;
    setDevice(m_picture.get(), caps);
}

MetafileCanvas::~MetafileCanvas() { close(); }

void MetafileCanvas::close()
{
    if (!m_metafile)
        return;
    releaseDevice();
    m_metafile->setRecording(std::move(m_picture), m_size, m_dpiX, m_dpiY);
    m_metafile = nullptr;
}

} // namespace vcl
