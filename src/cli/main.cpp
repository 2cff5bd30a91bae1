// orvane-cli: the headless front of Orvane for scripts, exports and benchmarks.
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

int usage(FILE* out)
{
    std::fputs("usage: orvane-cli COMMAND [options]\n"
               "Commands are added as the engine grows; run with --help for this text.\n",
               out);
    return out == stdout ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return usage(stderr);
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
        return usage(stdout);
    std::fprintf(stderr, "orvane-cli: unknown command '%s'\n", argv[1]);
    return 1;
}
