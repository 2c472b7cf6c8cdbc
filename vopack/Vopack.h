// The pack unit's public header: the CRC calculator, the Ostrel stream codec
// and the buffer codec.
// The pack component TVoPack and its file records come with it, with the
// helpers for member names (VoPackNames.h) and times (VoPackTime.h).
//
// The component speaks through the application's message boxes: a damaged
// pack shows "CRCｴﾗｰ: Packﾌｧｲﾙが壊れています。", a failed AddFile what
// failed. On Windows these are real boxes; elsewhere the default back end
// prints each as one UTF-8 line on stderr ("caption: text"). A program that
// says what went wrong in its own words keeps a TMessageBoxCapture
// (classlib/Forms.h) alive around its pack work: the boxes are recorded
// there, answered by their default button, and never printed. Every failure
// is also in TVoPack::LastResult().
#pragma once

#include "vopack/CrcCheck.h"
#include "vopack/OstrelDecode.h"
#include "vopack/OstrelEncode.h"
#include "vopack/OstrelParallel.h"
#include "vopack/StreamFormat.h"
#include "vopack/VoCompBuffer.h"
#include "vopack/VoPackComponent.h"
#include "vopack/VoPackFormat.h"
#include "vopack/VoPackNames.h"
#include "vopack/VoPackTime.h"
#include "vopack/VopackExport.h"
