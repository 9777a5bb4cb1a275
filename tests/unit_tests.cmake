# The unit tests every build of the program runs, the native one and
# Windows': the show's units and the operating system's seam, which need no
# program to run, no window and no device. The file that includes this one
# defines zunk_add_test(NAME SOURCES file... LIBS lib...), the sources named
# relative to tests/.

# The machine, the toolkit and the sine tables.
zunk_add_test(machine_test SOURCES machine_test.cpp LIBS zunk_machine)
zunk_add_test(gfx_test SOURCES gfx_test.cpp LIBS zunk_gfx)
zunk_add_test(sine_test SOURCES sine_test.cpp LIBS zunk_sine)
# The real-time clocks: the ideal tick, retraces from the host's display.
zunk_add_test(pacing_test SOURCES pacing_test.cpp LIBS zunk_gfx zunk_machine)
# The show: palettes, frame composition, the whole timeline.
zunk_add_test(palettes_test SOURCES palettes_test.cpp LIBS zunk_demo)
zunk_add_test(frame_test SOURCES frame_test.cpp LIBS zunk_demo)
zunk_add_test(timeline_test SOURCES timeline_test.cpp LIBS zunk_demo zunk_program)
# The show's content: the starfield, the line writer, the script texts, the logo.
zunk_add_test(stars_test SOURCES stars_test.cpp LIBS zunk_demo)
zunk_add_test(writer_test SOURCES writer_test.cpp LIBS zunk_demo)
zunk_add_test(texts_test SOURCES texts_test.cpp LIBS zunk_demo)
zunk_add_test(logo_test SOURCES logo_test.cpp LIBS zunk_demo)
# The music player's logic against fakes, and the module's layout.
zunk_add_test(music_player_test SOURCES music_player_test.cpp mod_builder.cpp LIBS zunk_music)
zunk_add_test(mod_layout_test SOURCES mod_layout_test.cpp mod_builder.cpp LIBS zunk_music)
# The trace's sums, updated from picture to picture, against a plain CRC-32.
zunk_add_test(trace_crc_test SOURCES trace_crc_test.cpp LIBS zunk_program)
# The operating system's seam, in the ways another system's would differ.
zunk_add_test(os_test SOURCES os_test.cpp LIBS zunk_os)
# The recorder's file as host/recorder/ builds it (no prefix).
target_compile_definitions(os_test PRIVATE
  ZUNK_RECORDER_FILE="zunk-recorder${CMAKE_SHARED_MODULE_SUFFIX}")
