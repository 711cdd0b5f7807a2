unit VxVcl;

{ Vexilon demo: the VCL unit of the samples (stand-in). }

interface

implementation

end.
