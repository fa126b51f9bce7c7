/*
 * One Globals object for the whole program, built on the first call to G().
 */
#include "common/Globals.h"

namespace zrx {

Globals& G() {
    static Globals globals;
    return globals;
}

} // namespace zrx
