#include <cstdio>
#include <cstring>

#include "platform/foundation/Bundle.h"

int main(int argc, char** argv) {
    auto& bundle = plat::Bundle::main();
    std::printf("%s %s (%s)\n", bundle.infoValue("CFBundleName").c_str(),
                bundle.infoValue("CFBundleShortVersionString").c_str(),
                bundle.infoValue("CFBundleVersion").c_str());
    (void)argc;
    (void)argv;
    return 0;
}
