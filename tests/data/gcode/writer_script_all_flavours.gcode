=== 0
G90
G21
M82 ; use absolute distances for extrusion
G92 E0 ; reset extrusion distance
M190 S60 ; set bed temperature and wait for it to be reached
M109 S215 T0 ; set nozzle temperature and wait for it to be reached
T1 ; change extruder
G92 E0 ; reset extrusion distance
M106 S127 ; enable fan
M204 S5000 ; adjust acceleration
M204 S8000 ; adjust acceleration
M205 X10 Y10 ; adjust jerk
M900 K0.04; Override pressure advance value
G1 X10 Y10 F9000 ; move to first layer
G1 Z.2 F600 ; move to first layer
G1 F1800;_EXTRUDE_SET_SPEED
G1 X20 Y10 E.5 ; perimeter
G3 X20 Y20 I0 J5 E1.3
G1 E.5 F1800 ; retract
G1 Z.6 F600 ; normal lift Z
G1 X40 Y40 Z.6 F9000 ; travel
G1 Z.2 F600 ; restore layer Z
G1 E1.3 F1800 ; unretract
M106 S0 ; disable fan
M104 S0 T1 ; set nozzle temperature
=== 1
G90
G21
M82 ; use absolute distances for extrusion
G92 E0 ; reset extrusion distance
M190 S60 ; set bed temperature and wait for it to be reached
M109 S215 T0 ; set nozzle temperature and wait for it to be reached
T1 ; change extruder
G92 E0 ; reset extrusion distance
M106 S127 ; enable fan
SET_VELOCITY_LIMIT ACCEL=5000 ACCEL_TO_DECEL=2500 ; adjust ACCEL_TO_DECEL ; adjust acceleration
SET_VELOCITY_LIMIT ACCEL=8000 ACCEL_TO_DECEL=4000 ; adjust ACCEL_TO_DECEL ; adjust acceleration
SET_VELOCITY_LIMIT SQUARE_CORNER_VELOCITY=10 ; adjust jerk
SET_PRESSURE_ADVANCE ADVANCE=0.04; Override pressure advance value
G1 X10 Y10 F9000 ; move to first layer
G1 Z.2 F600 ; move to first layer
G1 F1800;_EXTRUDE_SET_SPEED
G1 X20 Y10 E.5 ; perimeter
G3 X20 Y20 I0 J5 E1.3
G1 E.5 F1800 ; retract
G1 Z.6 F600 ; normal lift Z
G1 X40 Y40 Z.6 F9000 ; travel
G1 Z.2 F600 ; restore layer Z
G1 E1.3 F1800 ; unretract
M106 S0 ; disable fan
M104 S0 T1 ; set nozzle temperature
=== 2
G90
G21
M82 ; use absolute distances for extrusion
G92 E0 ; reset extrusion distance
M190 S60 ; set bed temperature and wait for it to be reached
G10 S215 P0 ; set nozzle temperature
M116 ; wait for temperature to be reached
T1 ; change extruder
G92 E0 ; reset extrusion distance
M106 S127 ; enable fan
M204 P5000 ; adjust acceleration
M204 T3000 ; adjust acceleration
M205 X10 Y10 ; adjust jerk
M572 D0 S0.04; Override pressure advance value
G1 X10 Y10 F9000 ; move to first layer
G1 Z.2 F600 ; move to first layer
G1 F1800;_EXTRUDE_SET_SPEED
G1 X20 Y10 E.5 ; perimeter
G3 X20 Y20 I0 J5 E1.3
G1 E.5 F1800 ; retract
G1 Z.6 F600 ; normal lift Z
G1 X40 Y40 Z.6 F9000 ; travel
G1 Z.2 F600 ; restore layer Z
G1 E1.3 F1800 ; unretract
M106 S0 ; disable fan
G10 S0 P1 ; set nozzle temperature
=== 3
G90
G21
M82 ; use absolute distances for extrusion
G92 E0 ; reset extrusion distance
M190 S60 ; set bed temperature and wait for it to be reached
M109 S215 T0 ; set nozzle temperature and wait for it to be reached
T1 ; change extruder
G92 E0 ; reset extrusion distance
M106 S127 ; enable fan
M204 P5000 ; adjust acceleration
M204 T3000 ; adjust acceleration
M205 X10 Y10 ; adjust jerk
M900 K0.04; Override pressure advance value
G1 X10 Y10 F9000 ; move to first layer
G1 Z.2 F600 ; move to first layer
G1 F1800;_EXTRUDE_SET_SPEED
G1 X20 Y10 E.5 ; perimeter
G3 X20 Y20 I0 J5 E1.3
G1 E.5 F1800 ; retract
G1 Z.6 F600 ; normal lift Z
G1 X40 Y40 Z.6 F9000 ; travel
G1 Z.2 F600 ; restore layer Z
G1 E1.3 F1800 ; unretract
M106 S0 ; disable fan
M104 S0 T1 ; set nozzle temperature
=== 4
G90
G21
M82 ; use absolute distances for extrusion
G92 E0 ; reset extrusion distance
M190 S60 ; set bed temperature and wait for it to be reached
M109 S215 T0 ; set nozzle temperature and wait for it to be reached
T1 ; change extruder
G92 E0 ; reset extrusion distance
M106 S127 ; enable fan
M204 S8000 ; adjust acceleration
M205 X12 Y12 ; adjust jerk
M900 K0.04; Override pressure advance value
G1 X10 Y10 F9000 ; move to first layer
G1 Z.2 F600 ; move to first layer
G1 F1800;_EXTRUDE_SET_SPEED
G1 X20 Y10 E.5 ; perimeter
G3 X20 Y20 I0 J5 E1.3
G1 E.5 F1800 ; retract
G1 Z.6 F600 ; normal lift Z
G1 X40 Y40 Z.6 F9000 ; travel
G1 Z.2 F600 ; restore layer Z
G1 E1.3 F1800 ; unretract
M106 S0 ; disable fan
M104 S0 T1 ; set nozzle temperature
=== 5
G90
G21
M82 ; use absolute distances for extrusion
G92 E0 ; reset extrusion distance
M190 S60 ; set bed temperature and wait for it to be reached
M109 S215 T0 ; set nozzle temperature and wait for it to be reached
T1 ; change extruder
G92 E0 ; reset extrusion distance
M106 S127 ; enable fan
M201 X8000 Y8000 ; adjust acceleration
M202 X8000 Y8000 ; adjust acceleration
M205 X12 Y12 ; adjust jerk
M900 K0.04; Override pressure advance value
G1 X10 Y10 F9000 ; move to first layer
G1 Z.2 F600 ; move to first layer
G1 F1800;_EXTRUDE_SET_SPEED
G1 X20 Y10 E.5 ; perimeter
G3 X20 Y20 I0 J5 E1.3
G1 E.5 F1800 ; retract
G1 Z.6 F600 ; normal lift Z
G1 X40 Y40 Z.6 F9000 ; travel
G1 Z.2 F600 ; restore layer Z
G1 E1.3 F1800 ; unretract
M106 S0 ; disable fan
M104 S0 T1 ; set nozzle temperature
=== 6
G90
G21
M82 ; use absolute distances for extrusion
G92 E0 ; reset extrusion distance
M190 S60 ; set bed temperature and wait for it to be reached
M104 S215 T0 ; set nozzle temperature
M116 ; wait for temperature to be reached
T1 ; change extruder
G92 E0 ; reset extrusion distance
M106 S127 ; enable fan
M204 S8000 ; adjust acceleration
M205 X12 Y12 ; adjust jerk
M900 K0.04; Override pressure advance value
G1 X10 Y10 F9000 ; move to first layer
G1 Z.2 F600 ; move to first layer
G1 F1800;_EXTRUDE_SET_SPEED
G1 X20 Y10 E.5 ; perimeter
G3 X20 Y20 I0 J5 E1.3
G1 E.5 F1800 ; retract
G1 Z.6 F600 ; normal lift Z
G1 X40 Y40 Z.6 F9000 ; travel
G1 Z.2 F600 ; restore layer Z
G1 E1.3 F1800 ; unretract
M106 S0 ; disable fan
M104 S0 T1 ; set nozzle temperature
=== 7
M190 S60 ; set bed temperature and wait for it to be reached
M135 T1 ; change extruder
M73 P33 ; update progress
M126 ; enable fan
M204 S8000 ; adjust acceleration
M205 X12 Y12 ; adjust jerk
M900 K0.04; Override pressure advance value
G1 X10 Y10 F9000 ; move to first layer
G1 Z.2 F600 ; move to first layer
G1 F1800;_EXTRUDE_SET_SPEED
G1 X20 Y10 E.5 ; perimeter
G3 X20 Y20 I0 J5 E1.3
G1 E.5 F1800 ; retract
M103 ; extruder off
G1 Z.6 F600 ; normal lift Z
G1 X40 Y40 Z.6 F9000 ; travel
G1 Z.2 F600 ; restore layer Z
M101 ; extruder on
G1 E1.3 F1800 ; unretract
M127 ; disable fan
M104 S0 T1 ; set nozzle temperature
=== 8
G90
G21
M190 S60 ; set bed temperature and wait for it to be reached
M108 T1 ; change extruder
M73 P33 ; update progress
M126 ; enable fan
M204 S8000 ; adjust acceleration
M205 X12 Y12 ; adjust jerk
M900 K0.04; Override pressure advance value
G1 X10 Y10 F9000 ; move to first layer
G1 Z.2 F600 ; move to first layer
G1 F1800;_EXTRUDE_SET_SPEED
G1 X20 Y10 E.5 ; perimeter
G3 X20 Y20 I0 J5 E1.3
G1 E.5 F1800 ; retract
G1 Z.6 F600 ; normal lift Z
G1 X40 Y40 Z.6 F9000 ; travel
G1 Z.2 F600 ; restore layer Z
G1 E1.3 F1800 ; unretract
M127 ; disable fan
M104 S0 T1 ; set nozzle temperature
=== 9
G90
G21
M190 S60 ; set bed temperature and wait for it to be reached
M109 P215 T0 ; set nozzle temperature and wait for it to be reached
T1 ; change extruder
M106 P127 ; enable fan
M204 S8000 ; adjust acceleration
M205 X12 Y12 ; adjust jerk
M900 K0.04; Override pressure advance value
G1 X10 Y10 F9000 ; move to first layer
G1 Z.2 F600 ; move to first layer
G1 F1800;_EXTRUDE_SET_SPEED
G1 X20 Y10 E.5 ; perimeter
G3 X20 Y20 I0 J5 E1.3
G1 E.5 F1800 ; retract
G1 Z.6 F600 ; normal lift Z
G1 X40 Y40 Z.6 F9000 ; travel
G1 Z.2 F600 ; restore layer Z
G1 E1.3 F1800 ; unretract
M106 S0 ; disable fan
M104 P0 T1 ; set nozzle temperature
=== 10
G90
G21
M190 S60 ; set bed temperature and wait for it to be reached
M109 P215 T0 ; set nozzle temperature and wait for it to be reached
T1 ; change extruder
G92 E0 ; reset extrusion distance
M106 P127 ; enable fan
M204 S8000 ; adjust acceleration
M205 X12 Y12 ; adjust jerk
M900 K0.04; Override pressure advance value
G1 X10 Y10 F9000 ; move to first layer
G1 Z.2 F600 ; move to first layer
G1 F1800;_EXTRUDE_SET_SPEED
G1 X20 Y10 E.5 ; perimeter
G3 X20 Y20 I0 J5 E1.3
G1 E.5 F1800 ; retract
G1 Z.6 F600 ; normal lift Z
G1 X40 Y40 Z.6 F9000 ; travel
G1 Z.2 F600 ; restore layer Z
G1 E1.3 F1800 ; unretract
M106 S0 ; disable fan
M104 P0 T1 ; set nozzle temperature
M2 ; end of program
=== 11
G90
G21
M82 ; use absolute distances for extrusion
G92 E0 ; reset extrusion distance
M190 S60 ; set bed temperature and wait for it to be reached
M109 S215 T0 ; set nozzle temperature and wait for it to be reached
T1 ; change extruder
G92 E0 ; reset extrusion distance
M106 S127 ; enable fan
M204 S8000 ; adjust acceleration
M205 X12 Y12 ; adjust jerk
M900 K0.04; Override pressure advance value
G1 X10 Y10 F9000 ; move to first layer
G1 Z.2 F600 ; move to first layer
G1 F1800;_EXTRUDE_SET_SPEED
G1 X20 Y10 E.5 ; perimeter
G3 X20 Y20 I0 J5 E1.3
G1 E.5 F1800 ; retract
G1 Z.6 F600 ; normal lift Z
G1 X40 Y40 Z.6 F9000 ; travel
G1 Z.2 F600 ; restore layer Z
G1 E1.3 F1800 ; unretract
M106 S0 ; disable fan
M104 S0 T1 ; set nozzle temperature
=== 12
G90
G21
M190 S60 ; set bed temperature and wait for it to be reached
M109 S215 T0 ; set nozzle temperature and wait for it to be reached
T1 ; change extruder
G92 E0 ; reset extrusion distance
M106 S127 ; enable fan
M204 S8000 ; adjust acceleration
M205 X12 Y12 ; adjust jerk
M900 K0.04; Override pressure advance value
G1 X10 Y10 F9000 ; move to first layer
G1 Z.2 F600 ; move to first layer
G1 F1800;_EXTRUDE_SET_SPEED
G1 X20 Y10 E.5 ; perimeter
G3 X20 Y20 I0 J5 E1.3
G1 E.5 F1800 ; retract
G1 Z.6 F600 ; normal lift Z
G1 X40 Y40 Z.6 F9000 ; travel
G1 Z.2 F600 ; restore layer Z
G1 E1.3 F1800 ; unretract
M106 S0 ; disable fan
M104 S0 T1 ; set nozzle temperature
