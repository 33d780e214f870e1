# Dates of CHANGELOG.md's entries, for the Debian changelog and for the package's timestamps.

# An entry's heading: "## VERSION - YYYY-MM-DD" (the version in CMAKE_MATCH_1, the date in _2).
set(QUENTHAR_CHANGELOG_HEADING "^## ([0-9][^ ]*) - ([0-9-]+)$")

# The number of days of a month (1 to 12) of a Gregorian year; 0 for a month that is none.
function(quenthar_month_length year month out)
    set(lengths 0 31 28 31 30 31 30 31 31 30 31 30 31)
    if(month LESS 1 OR month GREATER 12)
        set(month 0)
    endif()
    list(GET lengths ${month} length)
    math(EXPR by_4 "${year} % 4")
    math(EXPR by_100 "${year} % 100")
    math(EXPR by_400 "${year} % 400")
    if(month EQUAL 2 AND by_4 EQUAL 0 AND (NOT by_100 EQUAL 0 OR by_400 EQUAL 0))
        set(length 29)
    endif()
    set(${out} ${length} PARENT_SCOPE)
endfunction()

# Splits an ISO date YYYY-MM-DD from 1970 on into its year, month and day (as numbers); stops
# the build on anything else.
function(quenthar_parse_date iso_date out_year out_month out_day)
    if(NOT iso_date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        message(FATAL_ERROR "\"${iso_date}\" is not a date of the form YYYY-MM-DD")
    endif()
    # The leading 1 keeps math() from reading "08" and "09" as octal numbers.
    math(EXPR year "1${CMAKE_MATCH_1} - 10000")
    math(EXPR month "1${CMAKE_MATCH_2} - 100")
    math(EXPR day "1${CMAKE_MATCH_3} - 100")
    quenthar_month_length(${year} ${month} length)
    if(year LESS 1970 OR day LESS 1 OR day GREATER length)
        message(FATAL_ERROR "\"${iso_date}\" is not a day of the calendar from 1970 on")
    endif()
    set(${out_year} ${year} PARENT_SCOPE)
    set(${out_month} ${month} PARENT_SCOPE)
    set(${out_day} ${day} PARENT_SCOPE)
endfunction()

# The days from 1970-01-01 to an ISO date, counted with March as the first month of the year,
# so that the leap day falls at the year's end.
function(quenthar_days_since_epoch iso_date out)
    quenthar_parse_date(${iso_date} year month day)
    if(month LESS 3)
        math(EXPR year "${year} - 1")
        math(EXPR month "${month} + 9")
    else()
        math(EXPR month "${month} - 3")
    endif()
    math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
    math(EXPR days
         "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${day_of_year} - 719468")
    set(${out} ${days} PARENT_SCOPE)
endfunction()

# "Wed, 16 Dec 2026 00:00:00 +0000", the form of Debian's changelog dates.
function(quenthar_rfc2822_date iso_date out)
    quenthar_parse_date(${iso_date} year month day)
    quenthar_days_since_epoch(${iso_date} days)
    math(EXPR weekday "(${days} + 4) % 7")  # 1970-01-01 was a Thursday; 0 is Sunday
    math(EXPR month_index "${month} - 1")
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    list(GET months ${month_index} month_name)
    string(SUBSTRING "${iso_date}" 8 2 day_digits)
    set(${out} "${weekday_name}, ${day_digits} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()
