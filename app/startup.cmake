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
  target_link_libraries(orvo PRIVATE orvo_startup orvo_ui_win orvo_warnings)
  target_link_options(orvo PRIVATE -municode)
endif()

# The check of the template folder (portable; orvo-template runs it).
add_library(orvo_template_check STATIC template_check.cpp)
target_link_libraries(orvo_template_check PUBLIC orvo_search_catalogue orvo_engine_core orvo_core PRIVATE orvo_warnings)
