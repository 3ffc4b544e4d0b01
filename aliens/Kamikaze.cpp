// The store of kamikaze dive paths, loaded from the data folder's path files.
#include "aliens/Kamikaze.h"

#include "engine/KMiscTools.h"

#include <cstdio>

CKamikaze kamikazeStorage[kMaxKamikazes];
int32_t gKamikazeCount = 0;

void initKamikazes() {
    gKamikazeCount = 0;
    for (int n = 0; n < kMaxKamikazes; n++) {
        char name[64];
        std::snprintf(name, sizeof(name), "data\\kamikaze\\kami%d.spl", n);
        if (!kamikazeStorage[n].loadSpline(KMiscTools::makeFilePath(name))) break;
        gKamikazeCount = n + 1;
    }
}
