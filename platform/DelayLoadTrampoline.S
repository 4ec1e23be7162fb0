// The first call of a delay-loaded function (DelayLoad.h). The stub's slot
// entry pushed the slot index and put the library in %r11; above the index
// is the caller's return address. The argument registers, %rax (the vector
// count of a variadic call) included, are kept across the look-up.
        .text
        .p2align 4
        .globl  kx_delay_trampoline
        .hidden kx_delay_trampoline
        .type   kx_delay_trampoline, @function
kx_delay_trampoline:
        .cfi_startproc
        .cfi_def_cfa_offset 16
        subq    $192, %rsp
        .cfi_def_cfa_offset 208
        movq    %rdi, 0(%rsp)
        movq    %rsi, 8(%rsp)
        movq    %rdx, 16(%rsp)
        movq    %rcx, 24(%rsp)
        movq    %r8, 32(%rsp)
        movq    %r9, 40(%rsp)
        movq    %rax, 48(%rsp)
        movaps  %xmm0, 64(%rsp)
        movaps  %xmm1, 80(%rsp)
        movaps  %xmm2, 96(%rsp)
        movaps  %xmm3, 112(%rsp)
        movaps  %xmm4, 128(%rsp)
        movaps  %xmm5, 144(%rsp)
        movaps  %xmm6, 160(%rsp)
        movaps  %xmm7, 176(%rsp)
        movq    %r11, %rdi
        movq    192(%rsp), %rsi
        call    kx_delay_resolve
        movq    %rax, %r11
        movq    0(%rsp), %rdi
        movq    8(%rsp), %rsi
        movq    16(%rsp), %rdx
        movq    24(%rsp), %rcx
        movq    32(%rsp), %r8
        movq    40(%rsp), %r9
        movq    48(%rsp), %rax
        movaps  64(%rsp), %xmm0
        movaps  80(%rsp), %xmm1
        movaps  96(%rsp), %xmm2
        movaps  112(%rsp), %xmm3
        movaps  128(%rsp), %xmm4
        movaps  144(%rsp), %xmm5
        movaps  160(%rsp), %xmm6
        movaps  176(%rsp), %xmm7
        addq    $200, %rsp
        .cfi_def_cfa_offset 8
        jmp     *%r11
        .cfi_endproc
        .size   kx_delay_trampoline, .-kx_delay_trampoline
        .section .note.GNU-stack,"",@progbits
