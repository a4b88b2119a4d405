// AElementPairList: tag attributes written as NAME="value" NAME="value".
#include "cgi/AElementPairList.h"

#include <climits>

void AElementPairList::WriteTo(AStreamOutput* out) { WriteList(out, " ", INT32_MAX, true, false); }
