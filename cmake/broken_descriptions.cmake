# The program itself, built with one fault put into its description, for the
# tests of how it says so: on Linux one line on stderr, on Windows a message
# box; status 1 on both.
#   name | text of Unit1.form | written instead | the message
set(broken_cases
  "unknown_class|object Panel3: TPanel|object Panel3: TButton|Unit1.form:48: unknown class near 'TButton'"
  "unknown_property|BorderWidth = 1|BorderWidht = 1|Unit1.form:46: unknown property of TPanel near 'BorderWidht'"
  "unknown_value|Align = alRight|Align = alRite|Unit1.form:44: unknown value for Align near 'alRite'"
  "unknown_handler|OnKeyDown = FormKeyDown|OnKeyDown = FormKeyDwn|Unit1.form:19: unknown handler of TForm1 near 'FormKeyDwn'"
  "unfit_handler|OnClick = FormCreate|OnClick = FormKeyDown|Unit1.form:56: handler does not fit OnClick near 'FormKeyDown'"
  "never_closed|    end\n  end\nend\n|    end\n  end\n|Unit1.form:1: 'object' is never closed by 'end' near 'Form1'"
)
set(broken_names)
foreach(case IN LISTS broken_cases)
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} name)
  list(APPEND broken_names ${name})
endforeach()

# Adds the program bpmcounter_broken_NAME (in its own directory of the
# current binary dir) for the case NAME; sets broken_program to the target
# and broken_message to what it must say.
function(bpm_broken_program name)
  foreach(case IN LISTS broken_cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 case_name)
    if(case_name STREQUAL name)
      list(GET fields 1 from)
      list(GET fields 2 to)
      list(GET fields 3 message)
    endif()
  endforeach()
  if(NOT DEFINED message)
    message(FATAL_ERROR "no broken description '${name}'")
  endif()
  string(REPLACE "\\n" "\n" from "${from}")
  string(REPLACE "\\n" "\n" to "${to}")
  file(READ ${PROJECT_SOURCE_DIR}/app/Unit1.form unit1_text)
  string(FIND "${unit1_text}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "broken description '${name}': Unit1.form has no '${from}'")
  endif()
  string(REPLACE "${from}" "${to}" text "${unit1_text}")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/broken_${name})
  file(MAKE_DIRECTORY ${dir})
  file(CONFIGURE OUTPUT ${dir}/Unit1.form CONTENT "${text}" @ONLY)
  set(program bpmcounter_broken_${name})
  add_executable(${program} ${PROJECT_SOURCE_DIR}/app/main.cpp)
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
  if(WIN32)
    set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
  endif()
  forms_embed_file(${program} ${dir}/Unit1.form Unit1_form)
  target_link_libraries(${program} PRIVATE bpmcounter_app)
  set(broken_program ${program} PARENT_SCOPE)
  set(broken_message "${message}" PARENT_SCOPE)
endfunction()
