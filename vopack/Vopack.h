// The pack unit's public header: the CRC calculator, the Ostrel stream codec
// and the buffer codec.
// The pack component TVoPack and its file records come with it, with the
// helpers for member names (VoPackNames.h) and times (VoPackTime.h).
//
// Messages the unit shows by itself. The codecs and the CRC never show one;
// the component TVoPack shows these, through the application's message boxes
// (Application->MessageBox, classlib/Forms.h), and carries on when the box
// is answered:
//   - "CRCｴﾗｰ: Packﾌｧｲﾙが壊れています。" (a damaged pack), when LoadPack,
//     LoadPackStream or EditPackStream of a version-3 pack under cmPackAll
//     find its CRC missing or wrong, or its sizes or catalogue impossible;
//     and when a member opened under cmEachFile has a wrong CRC;
//   - AddFile's failures: a refused name, a file or temporary file that
//     cannot be opened, no free temporary name (VoPackComponent.h lists them).
// The texts are Japanese, cp932 in the program. On Windows each is a real
// modal box, owned by the application window: an unattended program waits
// for a click. Elsewhere the default back end prints each box as one line,
// "caption: text" converted to UTF-8, on stderr.
// To keep them off the screen and stderr, keep a TMessageBoxCapture
// (classlib/Forms.h) alive around the pack work: the boxes are recorded
// there (cp932), answered by their default button, and never shown. To send
// them elsewhere, install a back end with Application->SetMessageBoxBackend
// (TConsoleMessageBoxes in classlib/MessageBoxes.h writes them to any
// std::ostream). Either way every failure is also in TVoPack::LastResult(),
// and VoPackResultText (VoPackResult.h) words it in English.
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
