// __chkstk, which the compiler calls on entry to a function whose frame
// spans more than a page, with the frame's size in RAX: it touches every
// page between the stack pointer and the new frame's end, top down, so the
// guard page below the committed stack is met in order and the stack grows
// (a frame that skipped it would fault past it). MSVC links it from its
// static runtime; Windows' DLLs do not export it. Only R10, R11 and the flags
// change, as the compiler expects.
__asm__(
    ".text\n"
    ".globl __chkstk\n"
    ".p2align 4\n"
    "__chkstk:\n"
    "  subq $16, %rsp\n"
    "  movq %r10, (%rsp)\n"
    "  movq %r11, 8(%rsp)\n"
    // R10: where the caller's stack pointer will be once the frame is made
    // (the caller's RSP is this RSP + 16 saved + 8 return address), or 0
    // if the size would wrap below address 0.
    "  xorq %r11, %r11\n"
    "  leaq 24(%rsp), %r10\n"
    "  subq %rax, %r10\n"
    "  cmovbq %r11, %r10\n"
    // R11: the lowest committed address of this thread's stack (TEB.StackLimit).
    "  movq %gs:16, %r11\n"
    "  cmpq %r11, %r10\n"
    "  jae 2f\n"
    "  andw $0xF000, %r10w\n"
    "1:\n"
    "  leaq -4096(%r11), %r11\n"
    "  movb $0, (%r11)\n"
    "  cmpq %r11, %r10\n"
    "  jne 1b\n"
    "2:\n"
    "  movq (%rsp), %r10\n"
    "  movq 8(%rsp), %r11\n"
    "  addq $16, %rsp\n"
    "  ret\n");
