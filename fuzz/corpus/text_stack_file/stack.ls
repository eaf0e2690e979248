11
Halfspace	Vacuum
Simple layer	Vacuum	0.0001000000	coherent	0.0000000000	0	0
Begin superlattice	1
Thin film	Vacuum	0.0000100000	0.0000000000	0	0
End superlattice
Rough interface	1.0	1.0000000000	1.0000000000
Concentration gradient	Vacuum	0.0000000000	incoherent	3	    0.0000	    0.0000	    0.0000	    0.0000	    0.0000	    0.0000	0.0000000000	0	0
Variable thickness	Vacuum	0.0001000000	0.0000000000	1	0.0000000000	0	0
Anisotropic layer	Vacuum	Vacuum	0.0001000000	coherent	0.0000000000	0	0
Screen print	Vacuum	0.1000000015	0.0000000000	0	0	0.5000000000
Halfspace	Vacuum
