// core/ppRTTI_Core.h
// Script descriptors of the report object model's own classes: the foundation classes, printables,
// bands, the producer and reports, pipelines and fields.
#pragma once
#include "core/ppRTTITable.h"

TRA_DECLARE_DESCRIPTOR(TraTppCommunicatorRTTI, TraTComponentRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppRelativeRTTI, TraTppCommunicatorRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppCacheableRTTI, TraTppRelativeRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppPrintableRTTI, TraTppCacheableRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppComponentRTTI, TraTppPrintableRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppStretchableRTTI, TraTppComponentRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppBandRTTI, TraTppCacheableRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppProducerRTTI, TraTppRelativeRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppCustomReportRTTI, TraTppProducerRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppDataPipelineRTTI, TraTppRelativeRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppFieldRTTI, TraTppRelativeRTTI)
