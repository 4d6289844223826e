// designer/ppTreeLink.h
// Keeps the designer's tool windows in step with a designer window: the report tree follows the
// current report and the surface's selection and hands its own selections back; the data tree
// shows the current report's pipelines.
#pragma once

class TppDataTreeWindow;
class TppDesignerWindow;
class TppReportTreeWindow;

/// Links the report tree window to aWindow's current report and design-surface selection, both ways.
void ppLinkReportTree(TppDesignerWindow *aWindow, TppReportTreeWindow *aTree);
/// Gives the data tree window aWindow's current report whenever the surface's selection changes.
void ppLinkDataTree(TppDesignerWindow *aWindow, TppDataTreeWindow *aTree);
