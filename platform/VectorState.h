#pragma once

// Qt's hash of a text (every QHash or QSet keyed by a string) uses 256-bit AES
// instructions where the processor has them and returns without clearing the
// upper halves of the vector registers. Until something clears them, each SSE
// instruction that follows pays for the mix: code built for plain x86-64,
// SQLite's above all, then runs up to half as long again (the review of a
// year's statement, 380 ms clean, 540 ms after one lookup of its text).
// Called before such code runs at length; one instruction where the processor
// has AVX, nothing elsewhere.
void ClearUpperVectorState();
