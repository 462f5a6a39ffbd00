// MReaders: the recorders in one include — their errors, the storage parameters, the
// recorder base and the binary stream and file recorders.
#pragma once

#include "store/AtomicFileStream.h"
#include "store/RWError.h"
#include "store/Recorders.h"
#include "store/StreamRecorder.h"
