// tests/fuzz/FuzzMain.cpp
// Runs a fuzz target without libFuzzer, as ./test.sh does with the compiler it builds with:
//   fuzz_template_run [--runs N] [--seed S] FILE...
// Each FILE is fed as it is, then N inputs made from them by a fixed sequence of mutations (cuts,
// changed bytes, and in the text form values swapped for hostile ones, lines dropped or repeated).
// The same seed gives the same inputs, so a failure repeats; a failing input is written to
// fuzz-failure-<n>.bin in the working folder before it runs. Longer runs: raise N, change S, or
// build the libFuzzer target with -DFOLIONEX_FUZZ=ON.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

/// Values that readers get wrong: out of every range, of the wrong kind, cut short.
const char *const kHostileValues[] = {
    "'x'", "''", "99999999999999999999", "-2147483649", "2147483648", "-1", "0", "1.5E4000", "-0.0",
    "[fsBold, fsNope]", "[", "(", "( 'a' 'b'", "{ 00 }", "{ 0 }", "nil", "True", "ppReport1", "Owner.Owner",
    "ppDetailBand1.Missing", "<", "< item end", "#0", "#65535", "#12345678901", "'unterminated",
};

QByteArray mutate(const QByteArray &seed, std::mt19937 &random)
{
    QByteArray b = seed;
    auto pick = [&](qsizetype n) { return n <= 0 ? 0 : qsizetype(random() % quint64(n)); };
    const bool text = b.startsWith("object");
    switch (random() % (text ? 7 : 4)) {
    case 0: // cut anywhere: a row truncated by a too small column
        b.truncate(pick(b.size() + 1));
        break;
    case 1: // a few bytes changed
        for (int i = 0, n = 1 + pick(4); i < n && !b.isEmpty(); ++i)
            b[pick(b.size())] = char(random());
        break;
    case 2: // a byte dropped
        if (!b.isEmpty())
            b.remove(pick(b.size()), 1);
        break;
    case 3: // a length or count made huge, small or negative
        if (b.size() > 4) {
            const qsizetype at = pick(b.size() - 4);
            const quint32 v = random() % 2 ? 0xFFFFFFFFu - quint32(pick(3)) : quint32(pick(300));
            std::memcpy(b.data() + at, &v, 1 + pick(4));
        }
        break;
    default: { // text form: a line's value replaced, or a line dropped or repeated
        QList<QByteArray> lines = b.split('\n');
        const qsizetype at = pick(lines.size());
        const int how = random() % 3;
        if (how == 0) {
            const qsizetype eq = lines[at].indexOf(" = ");
            if (eq >= 0)
                lines[at] = lines[at].left(eq + 3) + kHostileValues[pick(std::size(kHostileValues))] + '\r';
        } else if (how == 1) {
            lines.removeAt(at);
        } else {
            lines.insert(at, lines[at]);
        }
        b = lines.join('\n');
    }
    }
    return b;
}

void feed(const QByteArray &input, int number)
{
    // Kept before the run: a crash leaves the input behind for repeating it.
    QFile keep(QStringLiteral("fuzz-failure-%1.bin").arg(number));
    if (keep.open(QIODevice::WriteOnly))
        keep.write(input);
    keep.close();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    keep.remove();
}

} // namespace

int main(int argc, char **argv)
{
    long runs = 0;
    unsigned seed = 1;
    QList<QByteArray> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        } else {
            QFile f(QString::fromLocal8Bit(argv[i]));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 2;
            }
            seeds.append(f.readAll());
        }
    }
    if (seeds.isEmpty()) {
        std::fputs("usage: fuzz_template_run [--runs N] [--seed S] FILE...\n", stderr);
        return 2;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    int number = 0;
    for (const QByteArray &s : seeds)
        feed(s, number++);
    std::mt19937 random(seed);
    for (long i = 0; i < runs; ++i)
        feed(mutate(seeds[i % seeds.size()], random), number++);
    std::printf("%d inputs, no fault\n", number);
    return 0;
}
