add_library(orvo_startup STATIC provisioning.cpp single_instance.cpp)
if(WIN32)
  target_sources(orvo_startup PRIVATE provisioning_win.cpp com_automation_engine.cpp single_instance_win.cpp)
  target_link_libraries(orvo_startup PUBLIC ole32 oleaut32 uuid)
endif()
target_link_libraries(orvo_startup PUBLIC orvo_runtime orvo_core PRIVATE orvo_warnings)

if(WIN32)
  # orvo.exe carries our dm.dll as a resource and writes it out when the
  # engine is not registered on the machine.
  # The resource compiler sees a copy, so that a new dm.dll rebuilds the
  # resource.
  set(carried ${CMAKE_CURRENT_BINARY_DIR}/carried/dm.dll)
  add_custom_command(OUTPUT ${carried}
                     COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:dm> ${carried}
                     DEPENDS dm)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/carried_engine.rc "101 RCDATA \"${carried}\"\n")
  add_executable(orvo WIN32 main_win.cpp ${CMAKE_CURRENT_BINARY_DIR}/carried_engine.rc ${carried})
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/carried_engine.rc PROPERTIES OBJECT_DEPENDS ${carried})
  target_link_libraries(orvo PRIVATE orvo_startup orvo_template_check orvo_ui_win orvo_warnings)
  target_link_options(orvo PRIVATE -municode)
endif()

# The catalogue of every search the scripts make, as the program carries
# it: search_catalogue.data, made from the scripts by
# tools/update-search-catalogue.sh (a test keeps it theirs), compiled in.
set(catalogue_data ${CMAKE_CURRENT_SOURCE_DIR}/search_catalogue.data)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${catalogue_data})
file(READ ${catalogue_data} ORVO_SEARCH_CATALOGUE_DATA)
configure_file(built_in_catalogue.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/built_in_catalogue.cpp @ONLY)

# The check of the template folder (portable; the program runs it at
# start-up, orvo-template check on a folder).
add_library(orvo_template_check STATIC template_check.cpp ${CMAKE_CURRENT_BINARY_DIR}/built_in_catalogue.cpp)
target_link_libraries(orvo_template_check PUBLIC orvo_catalogue_data orvo_engine_core orvo_core PRIVATE orvo_warnings)
