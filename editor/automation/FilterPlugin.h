#pragma once
// The interface between the filter host and a native filter plug-in: a
// shared object named "*.8bf" carrying its PiPL bytes in an ELF section
// ".pipl" and exporting, extern "C", the entry point named by its 'wx86'
// property. Plain C so that a filter needs nothing but this header. The
// record is in the native layout of the platform (natural alignment, 64-bit
// pointers); fields the host does not serve stay 0.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  kFilterSelectorAbout = 0,  // never sent
  kFilterSelectorParameters = 1,
  kFilterSelectorPrepare = 2,
  kFilterSelectorStart = 3,
  kFilterSelectorContinue = 4,
  kFilterSelectorFinish = 5,
};

enum { kFilterImageModeRGB = 3, kFilterCaseFlatImageNoSelection = 1 };

typedef int32_t FilterFixed;  // 16.16 fixed point

typedef struct FilterPoint {
  int32_t v;
  int32_t h;
} FilterPoint;

typedef struct FilterRect {
  int32_t top;
  int32_t left;
  int32_t bottom;
  int32_t right;
} FilterRect;

// The pixels handed to displayPixels: interleaved RGB rows.
typedef struct FilterPixelMap {
  int32_t version;
  FilterRect bounds;
  int32_t imageMode;
  int32_t rowBytes;
  int32_t colBytes;
  int32_t planeBytes;
  void* baseAddr;
} FilterPixelMap;

typedef uint8_t (*FilterAbortProc)(void);
typedef void (*FilterProgressProc)(int32_t done, int32_t total);
typedef void (*FilterProcessEventProc)(void* event);
// context: the record's displayContext; anything else is refused.
typedef int16_t (*FilterDisplayPixelsProc)(const FilterPixelMap* source, const FilterRect* srcRect, int32_t dstRow,
                                           int32_t dstCol, void* context);
typedef int16_t (*FilterAdvanceStateProc)(void);

typedef struct FilterRecord {
  int32_t serialNumber;
  FilterAbortProc abortProc;
  FilterProgressProc progressProc;
  void* parameters;
  FilterPoint imageSize;  // v = height, h = width
  int16_t planes;
  FilterRect filterRect;
  uint8_t background[4];
  uint8_t foreground[4];
  int64_t maxSpace;
  int64_t bufferSpace;
  FilterRect inRect;
  int16_t inLoPlane;
  int16_t inHiPlane;
  FilterRect outRect;
  int16_t outLoPlane;
  int16_t outHiPlane;
  void* inData;
  int32_t inRowBytes;
  void* outData;
  int32_t outRowBytes;
  uint8_t isFloating;
  uint8_t haveMask;
  uint8_t autoMask;
  FilterRect maskRect;
  void* maskData;
  int32_t maskRowBytes;
  uint8_t backColor[4];
  uint8_t foreColor[4];
  uint32_t hostSig;
  void* hostProc;
  int16_t imageMode;
  FilterFixed imageHRes;
  FilterFixed imageVRes;
  FilterPoint floatCoord;
  FilterPoint wholeSize;
  void* platformData;  // points at the host's owner-window handle
  void* bufferProcs;
  void* resourceProcs;
  FilterProcessEventProc processEvent;
  FilterDisplayPixelsProc displayPixels;
  void* handleProcs;
  FilterFixed inputRate;  // 16.16; rounded rates above 1 get a reduced input
  FilterFixed maskRate;
  int16_t inLayerPlanes;
  int16_t outLayerPlanes;
  int32_t inColumnBytes;
  int32_t inPlaneBytes;
  int32_t outColumnBytes;
  int32_t outPlaneBytes;
  int16_t filterCase;
  FilterAdvanceStateProc advanceState;
  void* displayContext;  // the host's preview image, for displayPixels
} FilterRecord;

// The entry point: selector, record, the plug-in's own value (0 at first),
// result (0 = no error).
typedef void (*FilterEntryProc)(int16_t selector, FilterRecord* record, int32_t* data, int16_t* result);

#ifdef __cplusplus
}
#endif
