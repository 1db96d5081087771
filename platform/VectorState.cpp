/*
 * Clears the upper halves of the vector registers with VZEROUPPER where the processor supports
 * AVX; on other builds it does nothing.
 */
#include "platform/VectorState.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

namespace {

const bool kHasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

__attribute__((target("avx"))) void ZeroUpperHalves()
{
    _mm256_zeroupper();
}

} // namespace

void ClearUpperVectorState()
{
    if (kHasAvx)
        ZeroUpperHalves();
}

#else

void ClearUpperVectorState() {}

#endif
