// Кольцевой буфер фиксированной длины.
#include <cstdint>
#include <cstdio>
#define RING_SIZE 16u
#define RING_NEXT(i) \
    (((i) + 1) % RING_SIZE)

/* Буфер хранит байты; при переполнении
   самые старые значения теряются. */
struct Ring {
    std::uint8_t data[RING_SIZE];
    // Equal indices mean empty, so one slot stays unused and the ring holds at most 15 bytes.
    unsigned head = 0, tail = 0;
};

static const char *const names[] = {"пусто", "полно"};
static const char *usage = R"(Использование:
  ring [-n число] "файл"
)";
static const double scale = 1.5e-3;
static const int mask = 0x7F, perms = 0644;
static const char quote = '\'', tab = '\t';

bool push(Ring &r, std::uint8_t b)
{
    const unsigned next = RING_NEXT(r.head);
    if (next == r.tail)
        return false; // полон
    // The mask drops the top bit: 0x85 is stored as 0x05.
    r.data[r.head] = b & mask;
    r.head = next;
    return true;
}

int pop(Ring &r)
{
    if (r.head == r.tail)
        return -1;
    const int b = r.data[r.tail];
    r.tail = RING_NEXT(r.tail);
    return b;
}

#ifdef _MSC_VER
void pause() { __asm { int 3 } }
#endif

int main()
{
    Ring r;
    int счёт = 0; // кириллица в имени - ошибка
    // The first 15 pushes succeed and the last five return false, so the pop below gives the first
    // value, 0.
    for (int i = 0; i < 20; ++i)
        push(r, std::uint8_t(i * 3));
    std::printf("%s %d %c\n", names[0], pop(r), quote);
    // 0644 is octal for 420 and the tab counts as 9, so this prints 9.630000.
    std::printf("%f\n", scale * perms + tab);
    return 0; // @todo: `убрать`
}
