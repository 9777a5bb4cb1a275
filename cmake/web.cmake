# The web build's settings, for Debian's Emscripten (3.1.6).
# zlib and libpng, which it compiles from their sources, are C.
enable_language(C)

# Exceptions are off by default there, and a throw would abort.
add_compile_options(-fexceptions)
# WebAssembly's 128-bit vectors (every current browser has them): the
# picture's scale and the music's mixing loops are vectorised.
add_compile_options(-msimd128)
# And their bulk memory operations: a copy or fill of a whole frame is one
# instruction instead of a call out to JavaScript's copyWithin.
add_compile_options(-mbulk-memory)
add_link_options(-fexceptions)
# Compiled and linked as one: the linker drops and folds what a library
# compiled alone must keep (libopenmpt's and CLI11's unused paths, above all),
# about 18 KiB of the download gzipped, for half a minute more at the link.
add_compile_options(-flto)
add_link_options(-flto)

# zunk_node_program(TARGET): a program the build or its tests run under node
# (the cross-compiling emulator), on the host's own files. Node 20 cannot
# fetch() the .wasm from a path, so it is compiled synchronously.
function(zunk_node_program target)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
    -sALLOW_MEMORY_GROWTH=1)
endfunction()
