// components/ppCtrls_RTTI.h
// Script descriptors of the report components that stand in this layer.
#pragma once
#include "core/ppRTTI_Core.h"

TRA_DECLARE_DESCRIPTOR(TraTppCustomTextRTTI, TraTppComponentRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppDBTextRTTI, TraTppCustomTextRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppBarCodeRTTI, TraTppComponentRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppCustomRichTextRTTI, TraTppStretchableRTTI)
TRA_DECLARE_DESCRIPTOR(TraTppDBRichTextRTTI, TraTppCustomRichTextRTTI)
