/* The splash artwork, placed read-only into the launcher's image as it is.
   The files are found through the assembler's include path (-Wa,-I). */
    .section .rdata,"dr"

    .p2align 4
    .globl vx_spinner_gif_begin
vx_spinner_gif_begin:
    .incbin "spinner.gif"
    .globl vx_spinner_gif_end
vx_spinner_gif_end:

    .p2align 4
    .globl vx_wordmark_png_begin
vx_wordmark_png_begin:
    .incbin "wordmark.png"
    .globl vx_wordmark_png_end
vx_wordmark_png_end:
