// VariantInit on its own: the empty value every other VARIANT function
// starts from (the type table's reading included), so that it calls into
// none of them and the calls among them run one way.
#include "oleplatform.h"

void VariantInit(VARIANTARG* pvarg) {
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
  pvarg->byref = nullptr;  // the widest member: the whole union
}
