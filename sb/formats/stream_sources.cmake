# The stream formats' decoders, built into dask_formats with the rest
# (sb/formats/CMakeLists.txt includes this file).
list(APPEND DASK_STREAM_FORMAT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/text_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ascii.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pcboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/avatar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tundra.cpp
)
